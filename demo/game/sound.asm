; The sound driver. An effect is a list of notes for one voice of the sound
; generator. Every vertical blank each voice plays one frame of its note
; (waveform, frequency and volume go to the voice's registers), then the
; note's frequency slides and its volume decays for the next frame. A new
; effect takes its voice unless an effect of higher priority still plays
; there. The sound-enable latch is on only in the frames where some voice
; is heard, so the rests of play are silent, and the attract mode, which
; asks for no effect at all, stays silent too.
;
;   effect      voice  priority  plays when                        sounds like
;   tune        0, 1   3         a game starts (READY shows)       1.8 s in A minor: a reed melody
;                                                                  over a triangle bass
;   dot         2      1         KUV eats a bit                    a 0.08 s square blip, rising
;   pellet      2      2         KUV eats a power chip             two falling saw-tooth zaps, 0.33 s
;   coin        1      1         a coin goes in during a game      0.2 s sine ping, rising
;   caught      0      5         a bug catches KUV                 two buzzes, a falling whine as it
;                                                                  comes apart, two pops; 1.65 s.
;                                                                  It silences the other voices.
;   hum         0      1         in play, over and over            a soft throb, 0.2 s on, 0.2 s off;
;                                                                  the play bends it up as the bits
;                                                                  run out, to almost twice its pitch
;   turned      0      2         in play, while the bugs are       a fast square warble, 0.13 s a
;                                turned over                       round
;   catch       1      3         KUV catches a turned bug          a rising zip and a high tone, 0.4 s
;   clear tune  0, 1   4         the maze is cleared               a 1.1 s fanfare in C major
;   extra       1      3         the extra life                    four rising sine pings, 0.5 s
;   bonus       2      3         KUV eats the bonus item           two chimes, 0.37 s
;
; Frequencies are given as bits 4-19 of the voice's 20-bit frequency: with
; the generator's 96 kHz clock, one unit is 96000 * 16 / 2^20 = 1.465 Hz.

SND_MELODY      equ 0
SND_BASS        equ 1
SND_DOT         equ 2
SND_PELLET      equ 3
SND_COIN        equ 4
SND_CAUGHT      equ 5
SND_HUM         equ 6
SND_TURNED      equ 7
SND_CATCH       equ 8
SND_CLEAR_TUNE  equ 9
SND_CLEAR_BASS  equ 10
SND_EXTRA       equ 11
SND_BONUS       equ 12

VOICES          equ 3
VOICE_STRIDE    equ 5           ; the registers of voice v lie 5 * v further on
REG_WAVE        equ V0_WAVE - SOUND_REGS
REG_FREQ        equ V0_FREQ + 1 - SOUND_REGS ; bits 4-7, then 8-11, 12-15, 16-19
REG_VOLUME      equ V0_VOLUME - SOUND_REGS

; A channel: what one voice is playing.
CH_NOTE         equ 0           ; 2 bytes: the note record
CH_LEFT         equ 2           ; frames left of the note
CH_FREQ         equ 3           ; 2 bytes: frequency bits 4-19 this frame
CH_VOL          equ 5           ; volume * 16, so that a decay can be slow
CH_PRIO         equ 6           ; priority of the effect playing, 0 when free
CH_EFFECT       equ 7           ; the effect playing
CH_BEND         equ 8           ; 2 bytes: added to the frequency of every note
CH_SIZE         equ 10

; A note record: frames (0 ends the effect), waveform, volume 0-15, the
; decay per frame in sixteenths of a volume step, the frequency and its
; slide per frame.
N_WAVE          equ 1
N_VOLUME        equ 2
N_DECAY         equ 3
N_FREQ          equ 4
N_SLIDE         equ 6
NOTE_SIZE       equ 8

note    macro frames, wave, volume, decay, freq, slide
        db frames, wave, volume, decay
        dw freq, slide
        endm

; Notes of the tunes (frequency bits 4-19, tuned to equal temperament).
C3              equ 89
E3              equ 112
F3              equ 119
G3              equ 134
A3              equ 150
C4              equ 179
A4              equ 300
B4              equ 337
C5              equ 357
D5              equ 401
E5              equ 450
F5              equ 477
G5              equ 535
A5              equ 601
C6              equ 714
E6              equ 900
A6              equ 1201

WAVE_SINE       equ 0
WAVE_TRIANGLE   equ 1
WAVE_SQUARE     equ 2
WAVE_PULSE      equ 3
WAVE_SAW        equ 4
WAVE_ORGAN      equ 5
WAVE_ROUND      equ 6
WAVE_REED       equ 7

; voice, priority, notes
sound_effects:
        db 0, 3
        dw tune_melody
        db 1, 3
        dw tune_bass
        db 2, 1
        dw dot_notes
        db 2, 2
        dw pellet_notes
        db 1, 1
        dw coin_notes
        db 0, 5
        dw caught_notes
        db 0, 1
        dw hum_notes
        db 0, 2
        dw turned_notes
        db 1, 3
        dw catch_notes
        db 0, 4
        dw clear_melody
        db 1, 4
        dw clear_bass
        db 1, 3
        dw extra_notes
        db 2, 3
        dw bonus_notes

; A = the effect: it starts on its voice unless that voice plays something
; more important. Keeps every register but A.
sound_play:
        push hl
        ld hl,0
        call sound_play_bent
        pop hl
        ret

; The same, with HL added to the frequency of each of its notes.
sound_play_bent:
        push bc
        push de
        push hl
        push ix
        ld c,a
        add a,a
        add a,a
        ld e,a
        ld d,0
        push hl
        ld hl,sound_effects
        add hl,de
        ld a,(hl)               ; the voice
        inc hl
        call channel
        ld a,(hl)               ; the priority
        inc hl
        pop de                  ; the bend
        cp (ix+CH_PRIO)
        jr c,_busy
        ld (ix+CH_PRIO),a
        ld (ix+CH_EFFECT),c
        ld (ix+CH_BEND),e
        ld (ix+CH_BEND + 1),d
        ld e,(hl)
        inc hl
        ld d,(hl)
        call start_note
_busy:
        pop ix
        pop hl
        pop de
        pop bc
        ret

; A = an effect: if its voice still plays it, the voice is freed.
sound_stop:
        push de
        push hl
        push ix
        ld e,a
        add a,a
        add a,a
        ld l,a
        ld h,0
        ld a,e
        ld de,sound_effects
        add hl,de
        ld e,a
        ld a,(hl)
        call channel
        ld a,(ix+CH_PRIO)
        or a
        jr z,_free
        ld a,(ix+CH_EFFECT)
        cp e
        jr nz,_free
        ld (ix+CH_PRIO),0
_free:
        pop ix
        pop hl
        pop de
        ret

; Z when the voice A plays nothing.
sound_idle:
        push ix
        call channel
        ld a,(ix+CH_PRIO)
        or a
        pop ix
        ret

; Frees every voice; the next vertical blank silences them.
sound_silence:
        xor a
        ld (snd_channels + CH_PRIO),a
        ld (snd_channels + CH_SIZE + CH_PRIO),a
        ld (snd_channels + 2 * CH_SIZE + CH_PRIO),a
        ret

; A = voice -> IX = its channel.
channel:
        push de
        ld ix,snd_channels
        ld de,CH_SIZE
        or a
        jr z,_found
_next:
        add ix,de
        dec a
        jr nz,_next
_found:
        pop de
        ret

; DE = a note record -> the channel at IX plays it from its first frame; a
; record of 0 frames ends the effect and frees the voice. Keeps B and C.
start_note:
        ld (ix+CH_NOTE),e
        ld (ix+CH_NOTE + 1),d
        ld a,(de)
        ld (ix+CH_LEFT),a
        or a
        jr nz,_sound
        ld (ix+CH_PRIO),a
        ret
_sound:
        ex de,hl
        ld de,N_VOLUME
        add hl,de
        ld a,(hl)
        add a,a
        add a,a
        add a,a
        add a,a
        ld (ix+CH_VOL),a
        inc hl
        inc hl                  ; N_FREQ
        ld a,(hl)
        add a,(ix+CH_BEND)
        ld (ix+CH_FREQ),a
        inc hl
        ld a,(hl)
        adc a,(ix+CH_BEND + 1)
        ld (ix+CH_FREQ + 1),a
        ret

; Once per vertical blank: one frame of every voice, then the latch.
sound_update:
        ld ix,snd_channels
        ld iy,SOUND_REGS
        ld b,VOICES
        ld c,0                  ; becomes 1 when a voice is heard
_voice:
        xor a
        cp (ix+CH_PRIO)
        jr z,_free
        ld a,(ix+CH_VOL)
        rrca
        rrca
        rrca
        rrca
        and 0x0F
        ld (iy+REG_VOLUME),a
        or a
        jr z,_unheard
        ld c,1
_unheard:
        ld l,(ix+CH_NOTE)
        ld h,(ix+CH_NOTE + 1)
        inc hl                  ; N_WAVE
        ld a,(hl)
        ld (iy+REG_WAVE),a
        ld e,(ix+CH_FREQ)
        ld d,(ix+CH_FREQ + 1)
        ld a,e
        call _nibbles
        ld (iy+REG_FREQ),e
        ld (iy+REG_FREQ + 1),a
        ld a,d
        call _nibbles
        ld (iy+REG_FREQ + 2),e
        ld (iy+REG_FREQ + 3),a
        ; the next frame: quieter by the decay, moved by the slide
        inc hl                  ; N_VOLUME
        inc hl                  ; N_DECAY
        ld a,(ix+CH_VOL)
        sub (hl)
        jr nc,_decayed
        xor a
_decayed:
        ld (ix+CH_VOL),a
        inc hl
        inc hl
        inc hl                  ; N_SLIDE
        ld e,(hl)
        inc hl
        ld d,(hl)
        ld l,(ix+CH_FREQ)
        ld h,(ix+CH_FREQ + 1)
        add hl,de
        ld (ix+CH_FREQ),l
        ld (ix+CH_FREQ + 1),h
        dec (ix+CH_LEFT)
        jr nz,_step
        ld e,(ix+CH_NOTE)
        ld d,(ix+CH_NOTE + 1)
        ld hl,NOTE_SIZE
        add hl,de
        ex de,hl
        call start_note
        jr _step
_free:
        ld (iy+REG_VOLUME),a
_step:
        ld de,CH_SIZE
        add ix,de
        ld de,VOICE_STRIDE
        add iy,de
        djnz _voice
        ld a,c
        ld (LATCH_SOUND),a
        ret
; A = a byte -> E = its low nibble, A = its high nibble: one register each.
_nibbles:
        ld e,a
        rrca
        rrca
        rrca
        rrca
        and 0x0F
        push af
        ld a,e
        and 0x0F
        ld e,a
        pop af
        ret

tune_melody:                    ; eighths of 6 frames
        note 6, WAVE_REED, 11, 10, E5, 0
        note 6, WAVE_REED, 11, 10, E5, 0
        note 6, WAVE_REED, 11, 10, A5, 0
        note 6, WAVE_REED, 11, 10, E5, 0
        note 6, WAVE_REED, 11, 10, D5, 0
        note 6, WAVE_REED, 11, 10, E5, 0
        note 6, WAVE_REED, 11, 10, G5, 0
        note 6, WAVE_REED, 11, 10, E5, 0
        note 6, WAVE_REED, 11, 10, C5, 0
        note 6, WAVE_REED, 11, 10, C5, 0
        note 6, WAVE_REED, 11, 10, F5, 0
        note 6, WAVE_REED, 11, 10, C5, 0
        note 6, WAVE_REED, 11, 10, B4, 0
        note 6, WAVE_REED, 11, 10, C5, 0
        note 6, WAVE_REED, 11, 10, D5, 0
        note 6, WAVE_REED, 11, 10, B4, 0
        note 12, WAVE_REED, 11, 6, A4, 0
        db 0

tune_bass:                      ; quarters of 12 frames
        note 12, WAVE_TRIANGLE, 10, 6, A3, 0
        note 12, WAVE_TRIANGLE, 10, 6, E3, 0
        note 12, WAVE_TRIANGLE, 10, 6, A3, 0
        note 12, WAVE_TRIANGLE, 10, 6, E3, 0
        note 12, WAVE_TRIANGLE, 10, 6, F3, 0
        note 12, WAVE_TRIANGLE, 10, 6, C3, 0
        note 12, WAVE_TRIANGLE, 10, 6, G3, 0
        note 12, WAVE_TRIANGLE, 10, 6, E3, 0
        note 12, WAVE_TRIANGLE, 10, 6, A3, 0
        db 0

dot_notes:
        note 5, WAVE_SQUARE, 9, 24, 420, 60
        db 0

pellet_notes:
        note 10, WAVE_SAW, 13, 8, 1000, -50
        note 10, WAVE_SAW, 13, 8, 800, -40
        db 0

coin_notes:
        note 12, WAVE_SINE, 12, 16, 600, 25
        db 0

caught_notes:
        note 8, WAVE_SQUARE, 12, 0, 120, 0          ; two buzzes, while all stand still
        note 4, WAVE_SQUARE, 0, 0, 120, 0
        note 8, WAVE_SQUARE, 12, 0, 100, 0
        note 4, WAVE_SQUARE, 0, 0, 100, 0
        note 60, WAVE_ORGAN, 12, 2, 900, -12        ; the whine, while KUV comes apart
        note 6, WAVE_PULSE, 13, 24, 300, 40         ; the pops, as it goes up in smoke
        note 3, WAVE_PULSE, 0, 0, 300, 0
        note 6, WAVE_PULSE, 13, 24, 300, 40
        db 0

HUM_FREQ        equ 150         ; 220 Hz with all the bits in the maze
hum_notes:
        note 12, WAVE_ROUND, 7, 6, HUM_FREQ, 2
        note 12, WAVE_ROUND, 0, 0, HUM_FREQ, 0
        db 0

turned_notes:
        note 4, WAVE_SQUARE, 8, 0, 500, 40
        note 4, WAVE_SQUARE, 8, 0, 660, -40
        db 0

catch_notes:
        note 6, WAVE_SAW, 12, 0, 300, 60
        note 18, WAVE_ORGAN, 12, 8, 900, 10
        db 0

clear_melody:
        note 6, WAVE_ORGAN, 12, 8, C5, 0
        note 6, WAVE_ORGAN, 12, 8, E5, 0
        note 6, WAVE_ORGAN, 12, 8, G5, 0
        note 6, WAVE_ORGAN, 12, 8, C6, 0
        note 6, WAVE_ORGAN, 12, 8, E5, 0
        note 6, WAVE_ORGAN, 12, 8, G5, 0
        note 6, WAVE_ORGAN, 12, 8, C6, 0
        note 24, WAVE_ORGAN, 12, 4, E6, 0
        db 0

clear_bass:
        note 18, WAVE_TRIANGLE, 10, 4, C4, 0
        note 18, WAVE_TRIANGLE, 10, 4, G3, 0
        note 30, WAVE_TRIANGLE, 10, 3, C3, 0
        db 0

extra_notes:
        note 5, WAVE_SINE, 12, 8, A5, 0
        note 5, WAVE_SINE, 12, 8, C6, 0
        note 5, WAVE_SINE, 12, 8, E6, 0
        note 15, WAVE_SINE, 12, 8, A6, 0
        db 0

bonus_notes:
        note 8, WAVE_SINE, 13, 16, E6, 0
        note 14, WAVE_SINE, 13, 10, A6, 0
        db 0
