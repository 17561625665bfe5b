; Sound effects. Each effect counts its frames down and shapes one voice of
; the sound generator meanwhile: the dot chirp on voice 0, the coin on voice
; 1, the lost life on voice 2. The generator plays only while the sound latch
; is on, which the game sets for play and clears in attract mode.

sound_update:
        ; voice 0: a falling chirp
        ld hl,snd_dot
        ld a,(hl)
        or a
        jr z,_dot_off
        dec (hl)
        ld a,2
        ld (V0_WAVE),a
        ld a,(hl)
        add a,a
        add a,4
        ld (V0_FREQ + 2),a
        ld a,1
        ld (V0_FREQ + 3),a
        ld a,12
_dot_off:
        ld (V0_VOLUME),a
        ; voice 1: a rising ping
        ld hl,snd_coin
        ld a,(hl)
        or a
        jr z,_coin_off
        dec (hl)
        xor a
        ld (V1_WAVE),a
        ld a,15
        sub (hl)
        ld (V1_FREQ + 1),a
        ld a,2
        ld (V1_FREQ + 2),a
        ld a,(hl)
_coin_off:
        ld (V1_VOLUME),a
        ; voice 2: a long slide down
        ld hl,snd_death
        ld a,(hl)
        or a
        jr z,_death_off
        dec (hl)
        ld a,5
        ld (V2_WAVE),a
        ld a,(hl)
        rrca
        rrca
        rrca
        and 0x0F
        ld (V2_FREQ + 1),a
        ld a,(frame)
        and 3
        add a,8
        ld (V2_FREQ),a
        ld a,10
_death_off:
        ld (V2_VOLUME),a
        ret
