; KUV MAZE: a maze game for the Pac-Man board, bundled with kuvpac. KUV, a
; small robot, clears a circuit board of its bits while four bugs chase it;
; a power chip turns the bugs over for a few seconds, and KUV catches them.
;
; The start-up code sets the board up and then sleeps in HALT; all the work
; of a frame happens in the vertical blank interrupt (interrupt mode 2, its
; vector given to the board with OUT (0),A), as on the real machine.

        include "hardware.asm"
        include "ram.asm"
        include "graphics.inc"

STATE_ATTRACT   equ 0
STATE_READY     equ 1
STATE_PLAY      equ 2
STATE_DYING     equ 3
STATE_OVER      equ 4
STATE_CLEAR     equ 5

        org 0x0000
reset:
        di
        ld sp,STACK_TOP
        jp start

        org 0x0100
start:
        ; every latch off: no interrupt, no sound, coins locked out
        xor a
        ld hl,LATCH_IRQ
        ld b,8
_latches:
        ld (hl),a
        inc hl
        djnz _latches
        ; silence the sound generator and park the sprites
        ld hl,SOUND_REGS
        ld b,0x30
_regs:
        ld (hl),a
        inc hl
        djnz _regs
        ; clear video, colour and work RAM and the sprite attributes
        ld hl,VIDEO_RAM
        ld de,VIDEO_RAM + 1
        ld bc,0x0FFF
        ld (hl),a
        ldir

        ; interrupt mode 2: the board puts the low byte of the table
        ; address on the bus, I holds the high byte
        ld a,high vectors
        ld i,a
        ld a,low vectors
        out (0),a
        im 2

        call enter_attract
        call finish_jobs        ; the title at once
        ld a,1
        ld (LATCH_COINS),a
        ld (LATCH_IRQ),a
        ei
idle:
        halt
        jr idle

; ---------------------------------------------------------------------------
; The vertical blank: one frame of the game.

vblank:
        push af
        push bc
        push de
        push hl
        push ix
        push iy
        call sprites_out        ; what the last frame decided, shown now
        call read_inputs
        call coin_check
        call run_jobs           ; a slice of any large screen change
        call run_state
        call sound_update
        ld hl,frame
        inc (hl)
        pop iy
        pop ix
        pop hl
        pop de
        pop bc
        pop af
        ei
        reti

run_state:
        ld a,(state)
        add a,a
        ld e,a
        ld d,0
        ld hl,state_table
        add hl,de
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        jp (hl)

state_table:
        dw attract_frame, ready_frame, play_frame, dying_frame, over_frame, clear_frame

; Reads both input ports into pressed masks (1 = pressed) and the presses
; that are new since the last frame.
read_inputs:
        ld a,(IN0)
        ld hl,in0_held
        call _port
        ld a,(IN1)
        ld hl,in1_held
_port:
        cpl
        ld b,a
        ld a,(hl)
        cpl
        and b
        ld (hl),b
        inc hl
        ld (hl),a
        ret

; A coin is a fresh press of the coin switch. The board only passes the
; switch through while the coin latch is on; the program turns it off when
; the credit count is full, and pulses the coin counter once per coin.
coin_check:
        ld a,(in0_new)
        bit IN0_COIN,a
        jr z,_counter
        ld a,(credits)
        cp 9
        jr nc,_counter
        inc a
        ld (credits),a
        ld hl,coin_queue
        inc (hl)
        ld a,(state)            ; a coin pings only during a game
        cp STATE_ATTRACT
        ld a,SND_COIN
        call nz,sound_play
        call draw_credits
_counter:
        ld hl,coin_timer
        ld a,(hl)
        or a
        jr nz,_pulse
        ld a,(coin_queue)
        or a
        jr z,_lockout
        dec a
        ld (coin_queue),a
        ld (hl),8
_pulse:
        dec (hl)
        ld a,(hl)
        cp 4
        ld a,0
        jr c,_count_out
        inc a
_count_out:
        ld (LATCH_COUNTER),a
_lockout:
        ld a,(credits)
        cp 9
        ld a,1
        jr c,_coins_out
        xor a
_coins_out:
        ld (LATCH_COINS),a
        ret

; Sends the sprite shadow to the hardware. The registers count from the
; right and from the bottom of the screen; with the screen flipped the
; sprites are mirrored here, since the board turns only the tile layer.
sprites_out:
        ld a,(flip)
        ld (LATCH_FLIP),a
        ld hl,shadow
        ld de,SPRITE_ATTR
        ld ix,SPRITE_POS
        ld iy,sprite_x_base
        ld b,8
_sprite:
        ld a,(flip)
        or a
        ld a,(hl)               ; x
        ld c,(hl)
        inc hl
        jr z,_upright
        ld a,208                ; 224 - 16
        sub c
        ld c,a
        ld a,16                 ; 288 - 16, modulo 256
        sub (hl)
        jr _place
_upright:
        ld a,(hl)
_place:
        inc hl
        neg
        add a,17                ; 273 - y, modulo 256
        ld (ix+1),a
        ld a,(iy+0)
        sub c
        ld (ix+0),a
        ld a,(flip)
        or a
        ld a,(hl)               ; code << 2 | flip
        jr z,_attr
        xor 3
_attr:
        ld (de),a
        inc hl
        inc de
        ld a,(hl)               ; colour
        ld (de),a
        inc hl
        inc de
        inc ix
        inc ix
        inc iy
        djnz _sprite
        ret

; The first three sprites sit one pixel further left than the others.
sprite_x_base:
        db 238, 238, 238, 239, 239, 239, 239, 239

; A small linear congruential generator; the game stays deterministic.
random:
        ld a,(rng)
        ld b,a
        add a,a
        add a,a
        add a,b
        inc a
        ld (rng),a
        ret

        include "sound.asm"
        include "video.asm"
        include "jobs.asm"
        include "attract.asm"
        include "play.asm"
        include "levels.asm"
        include "actors.asm"
        include "player.asm"
        include "bugs.asm"
        include "bonus.asm"
        include "text.asm"
        include "maze.inc"

; The interrupt vector table: I = 0x3F, the board's vector byte is 0xFE.
        org 0x3FFE
vectors:
        dw vblank
