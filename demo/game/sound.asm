; The sound driver. An effect is a list of notes for one voice of the sound
; generator. Every vertical blank each voice plays one frame of its note
; (waveform, frequency and volume go to the voice's registers), then the
; note's frequency slides and its volume decays for the next frame. A new
; effect takes its voice unless an effect of higher priority still plays
; there. The sound-enable latch is on only in the frames where some voice
; is heard, so the quiet parts of play are silent, and the attract mode,
; which asks for no effect at all, stays silent too.
;
;   effect  voice  priority  plays when                     sounds like
;   tune    0, 1   3         a game starts (READY shows)    1.9 s in C major: an organ melody
;                                                           over a triangle bass
;   dot     2      1         the player eats a dot          0.1 s square chirp, 480 Hz up to 1 kHz
;   pellet  2      2         the player eats a pellet       two saw-tooth zaps, 1 kHz down to
;                                                           500 Hz, 0.33 s
;   coin    1      1         a coin goes in during a game   0.2 s sine ping, 880 Hz up to 1.3 kHz
;   caught  0      4         a chaser catches the player    an 880 Hz sting, five organ swoops
;                                                           falling from 1.2 kHz, two pops; 1.65 s.
;                                                           It silences the other voices.
;
; Frequencies are given as bits 4-19 of the voice's 20-bit frequency: with
; the generator's 96 kHz clock, one unit is 96000 * 16 / 2^20 = 1.465 Hz.

SND_MELODY      equ 0
SND_BASS        equ 1
SND_DOT         equ 2
SND_PELLET      equ 3
SND_COIN        equ 4
SND_CAUGHT      equ 5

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
CH_SIZE         equ 8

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

; Notes of the tune (frequency bits 4-19, tuned to equal temperament).
C4              equ 179
D4              equ 200
E4              equ 225
F4              equ 238
G4              equ 268
A4              equ 300
B4              equ 337
C5              equ 357
D5              equ 401
E5              equ 450
F5              equ 477
G5              equ 535
A5              equ 601
C6              equ 714

WAVE_SINE       equ 0
WAVE_TRIANGLE   equ 1
WAVE_SQUARE     equ 2
WAVE_PULSE      equ 3
WAVE_SAW        equ 4
WAVE_ORGAN      equ 5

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
        db 0, 4
        dw caught_notes

; A = the effect: it starts on its voice unless that voice plays something
; more important. Keeps every register but A.
sound_play:
        push bc
        push de
        push hl
        push ix
        add a,a
        add a,a
        ld e,a
        ld d,0
        ld hl,sound_effects
        add hl,de
        ld a,(hl)               ; the voice
        inc hl
        call channel
        ld a,(hl)               ; the priority
        inc hl
        cp (ix+CH_PRIO)
        jr c,_busy
        ld (ix+CH_PRIO),a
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
        ld (ix+CH_FREQ),a
        inc hl
        ld a,(hl)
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

tune_melody:                    ; eighths of 7 frames
        note 7, WAVE_ORGAN, 12, 12, C5, 0
        note 7, WAVE_ORGAN, 12, 12, E5, 0
        note 7, WAVE_ORGAN, 12, 12, G5, 0
        note 7, WAVE_ORGAN, 12, 12, E5, 0
        note 7, WAVE_ORGAN, 12, 12, F5, 0
        note 7, WAVE_ORGAN, 12, 12, A5, 0
        note 7, WAVE_ORGAN, 12, 12, C6, 0
        note 7, WAVE_ORGAN, 12, 12, A5, 0
        note 7, WAVE_ORGAN, 12, 12, G5, 0
        note 7, WAVE_ORGAN, 12, 12, E5, 0
        note 7, WAVE_ORGAN, 12, 12, D5, 0
        note 7, WAVE_ORGAN, 12, 12, B4, 0
        note 28, WAVE_ORGAN, 12, 6, C5, 0
        db 0

tune_bass:                      ; quarters of 14 frames
        note 14, WAVE_TRIANGLE, 10, 6, C4, 0
        note 14, WAVE_TRIANGLE, 10, 6, G4, 0
        note 14, WAVE_TRIANGLE, 10, 6, F4, 0
        note 14, WAVE_TRIANGLE, 10, 6, A4, 0
        note 14, WAVE_TRIANGLE, 10, 6, E4, 0
        note 14, WAVE_TRIANGLE, 10, 6, G4, 0
        note 28, WAVE_TRIANGLE, 10, 5, C4, 0
        db 0

dot_notes:
        note 6, WAVE_SQUARE, 10, 24, 330, 70
        db 0

pellet_notes:
        note 10, WAVE_SAW, 13, 12, 700, -40
        note 10, WAVE_SAW, 13, 12, 700, -40
        db 0

coin_notes:
        note 12, WAVE_SINE, 12, 16, 600, 25
        db 0

caught_notes:
        note 10, WAVE_SQUARE, 11, 8, 600, -6       ; the sting, while all stand still
        note 14, WAVE_SQUARE, 0, 0, 600, 0
        note 12, WAVE_ORGAN, 12, 4, 800, -35       ; the swoops, while the player folds up
        note 12, WAVE_ORGAN, 12, 4, 720, -35
        note 12, WAVE_ORGAN, 12, 4, 640, -35
        note 12, WAVE_ORGAN, 12, 4, 560, -35
        note 12, WAVE_ORGAN, 12, 4, 480, -35
        note 6, WAVE_PULSE, 13, 24, 250, 40        ; the pops, as it bursts
        note 3, WAVE_PULSE, 0, 0, 250, 0
        note 6, WAVE_PULSE, 13, 24, 250, 40
        db 0
