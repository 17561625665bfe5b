; KUV and the bugs: what they share. Everyone moves a pixel at a time and
; decides only on the centre of a cell; the maze itself is read back from
; video RAM, where a tile number of TILE_WALL or above is a wall, and the
; nest's door (TILE_DOOR, just below) lets only a bug on its way in or out
; through.

KIND_PLAYER     equ 0
KIND_HUNTER     equ 1           ; MITE: heads for KUV's cell
KIND_AMBUSHER   equ 2           ; GNAT: heads four cells ahead of KUV
KIND_SKULKER    equ 3           ; TICK: heads for KUV from afar, for its corner when near
KIND_WANDERER   equ 4           ; FLEA: heads for a cell picked at random at every turn

MODE_CHASE      equ 0           ; out in the maze
MODE_HOME       equ 1           ; caught: its empty shell runs home to the nest
MODE_NEST       equ 2           ; waits in the nest
MODE_LEAVE      equ 3           ; on its way out through the door

; The bugs leave the nest through the door above the home cell, to the cell
; above the door.
EXIT_ROW        equ HOME_ROW - 3
NEST_WAIT       equ 60          ; a bug back home waits a second before it leaves

; x, y, direction, moving, colour, corner row, corner column, kind, mode,
; (fraction, target row, target column, turned), frames to wait. KUV starts
; below the nest; MITE and GNAT in the corridor above it, each heading for
; the side of its corner; TICK and FLEA wait in the nest, at its two ends,
; clear of the READY between them.
actor_starts:
        db 100, 196, 1, 1, COLOUR_KUV, 0, 0, KIND_PLAYER, MODE_CHASE, 0, 0, 0, 0, 0, 0, 0
        db 140, 84, 2, 1, COLOUR_MITE, 0, 27, KIND_HUNTER, MODE_CHASE, 0, 0, 0, 0, 0, 0, 0
        db 68, 84, 1, 1, COLOUR_GNAT, 0, 0, KIND_AMBUSHER, MODE_CHASE, 0, 0, 0, 0, 0, 0, 0
        db 68, 108, 0, 1, COLOUR_TICK, 35, 0, KIND_SKULKER, MODE_NEST, 0, 0, 0, 0, 90, 0, 0
        db 140, 108, 0, 1, COLOUR_FLEA, 35, 27, KIND_WANDERER, MODE_NEST, 0, 0, 0, 0, 210, 0, 0

; One step of each direction: 0 up, 1 left, 2 right, 3 down.
dir_dx:
        db 0, -1, 1, 0
dir_dy:
        db -1, 0, 0, 1
dir_cell:                       ; the same step in video RAM
        dw -1, 32, -32, 1

; Z when the actor at IX stands on the centre of a cell.
at_centre:
        ld a,(ix+A_X)
        and 7
        cp 4
        ret nz
        ld a,(ix+A_Y)
        and 7
        cp 4
        ret

; The cell under the centre of the actor at IX: B = row, C = column,
; HL = its video RAM address.
actor_cell:
        ld a,(ix+A_Y)
        add a,8
        rrca
        rrca
        rrca
        and 0x1F
        ld b,a
        ld a,(ix+A_X)
        add a,8
        rrca
        rrca
        rrca
        and 0x1F
        ld c,a
        push de
        call cell_addr
        pop de
        ret

; A = direction, HL = a cell -> A = the tile next to it that way.
neighbour:
        push hl
        push de
        add a,a
        ld e,a
        ld d,0
        push hl
        ld hl,dir_cell
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)
        pop hl
        add hl,de
        ld a,(hl)
        pop de
        pop hl
        ret

; One pixel on in the actor's direction.
actor_move:
        ld e,(ix+A_DIR)
        ld d,0
        ld hl,dir_dx
        add hl,de
        ld a,(ix+A_X)
        add a,(hl)
        ld (ix+A_X),a
        ld hl,dir_dy
        add hl,de
        ld a,(ix+A_Y)
        add a,(hl)
        ld (ix+A_Y),a
        ret

; A = the actor's speed in sixteenths of a pixel a frame -> B = the whole
; pixels it moves this frame; the rest is kept for the next.
actor_steps:
        add a,(ix+A_FRAC)
        ld b,a
        and 0x0F
        ld (ix+A_FRAC),a
        ld a,b
        rrca
        rrca
        rrca
        rrca
        and 0x0F
        ld b,a
        ret

; Sprite pictures: KUV rolls on its treads, the bugs step with their legs;
; left, and a bug heading down, come from the flip bits.
SPRITE_KUV_RIGHT equ 1
SPRITE_KUV_UP   equ 3
SPRITE_KUV_DOWN equ 5
SPRITE_BUG_RIGHT equ 8
SPRITE_BUG_UP   equ 10
SPRITE_BUG_TURNED equ 12
SPRITE_SHELL    equ 14
PLAYER_CAUGHT   equ 16          ; the first of the pictures of KUV caught
CAUGHT_PICTURES equ 8

kuv_codes:
        db SPRITE_KUV_UP, SPRITE_KUV_RIGHT, SPRITE_KUV_RIGHT, SPRITE_KUV_DOWN
kuv_flips:
        db 0, 2, 0, 0
bug_codes:
        db SPRITE_BUG_UP, SPRITE_BUG_RIGHT, SPRITE_BUG_RIGHT, SPRITE_BUG_UP
bug_flips:
        db 0, 2, 0, 1

FLASH_FRAMES    equ 120         ; turned bugs flash in the last two seconds

; The step of the walking pictures, 0 or 1: it follows the frame count, but
; holds at 0 while READY shows, so that the scene stands still whenever the
; game started.
anim_clock:
        ld a,(state)
        cp STATE_READY
        ld a,0
        ret z
        ld a,(frame)
        rrca
        rrca
        rrca
        and 1
        ret

; Copies the actors into the sprite shadow: KUV is sprite 0 (drawn over the
; bugs), the bugs sprites 1-4, the bonus item sprite 5.
actors_to_sprites:
        call anim_clock
        ld (anim),a
        ld ix,actors
        ld hl,shadow
        ld e,(ix+A_DIR)
        ld d,0
        ld a,(ix+A_MOVING)
        or a
        jr z,_standing          ; standing, it keeps its treads still
        ld a,(anim)
_standing:
        push hl
        ld hl,kuv_codes
        add hl,de
        add a,(hl)
        ld c,a
        ld hl,kuv_flips
        add hl,de
        ld b,(hl)
        pop hl
        ld a,(ix+A_COLOUR)
        call _shadow
        ld b,CHASERS
_bug:
        push bc
        ld de,ACTOR_SIZE
        add ix,de
        call bug_picture
        call _shadow
        pop bc
        djnz _bug
        jp bonus_picture
; IX = actor, HL = its shadow entry, C = sprite code, B = flip bits, A =
; colour. HL goes on to the next entry.
_shadow:
        push af
        ld a,(ix+A_X)
        ld (hl),a
        inc hl
        ld a,(ix+A_Y)
        ld (hl),a
        inc hl
        ld a,c
        add a,a
        add a,a
        or b
        ld (hl),a
        inc hl
        pop af
        ld (hl),a
        inc hl
        ret

; IX = a bug -> C = its sprite, B = the flip bits, A = its colour.
bug_picture:
        ld a,(ix+A_COLOUR)
        or a
        ret z                   ; hidden
        ; the bug just caught shows its points while the play stands still
        ld a,(freeze)
        or a
        jr z,_free
        push ix
        pop de
        ld a,(caught_bug)
        cp e
        jr nz,_free
        ld a,(catches)
        add a,SPRITE_POINTS_CATCH - 1
        ld c,a
        ld b,0
        ld a,COLOUR_POINTS
        ret
_free:
        ld a,(ix+A_MODE)
        cp MODE_HOME
        jr z,_shell
        ld a,(ix+A_TURNED)
        or a
        jr nz,_turned
        push hl
        ld e,(ix+A_DIR)
        ld d,0
        ld hl,bug_codes
        add hl,de
        ld a,(anim)
        add a,(hl)
        ld c,a
        ld hl,bug_flips
        add hl,de
        ld b,(hl)
        pop hl
        ld a,(ix+A_COLOUR)
        ret
_shell:
        ld a,(anim)
        add a,SPRITE_SHELL
        ld c,a
        ld b,0
        ld a,COLOUR_SHELL
        ret
_turned:
        ld a,(anim)
        add a,SPRITE_BUG_TURNED
        ld c,a
        ld b,0
        ; white in the last two seconds, every other eight frames
        push hl
        ld hl,(power_timer)
        ld de,FLASH_FRAMES
        or a
        sbc hl,de
        pop hl
        ld a,COLOUR_TURNED
        ret nc
        ld a,(frame)
        and 8
        ld a,COLOUR_TURNED
        ret z
        ld a,COLOUR_TURNED_FLASH
        ret
