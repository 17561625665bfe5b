; KUV, the player: the last arrow pressed is the way it wants to go. It
; turns on a cell centre when that way is open, turns back at any time, and
; stops in front of a wall; the nest's door is a wall to it.

move_player:
        ld ix,actors
        ld a,(in0_held)
        and 0x0F
        jr z,_steered
        ld b,0
_arrow:
        rrca
        jr c,_found
        inc b
        jr _arrow
_found:
        ld a,b
        ld (want_dir),a
_steered:
        call level_entry
        ld a,(hl)               ; LV_PLAYER
        call actor_steps
        ld a,b
        or a
        ret z
_step:
        push bc
        call player_step
        pop bc
        djnz _step
        ret

; One pixel of KUV's way: on a cell centre it eats what lies there and
; picks its way.
player_step:
        call at_centre
        jr nz,_between
        call actor_cell
        ld a,(hl)
        cp TILE_DOT
        jr z,_bit
        cp TILE_PELLET
        jr nz,_turn
        ld (hl),TILE_BLANK
        push hl
        ld a,0x50
        call add_score
        ld a,SND_PELLET
        call sound_play
        call power_on
        jr _eaten
_bit:
        ld (hl),TILE_BLANK
        push hl
        ld a,0x10
        call add_score
        ld a,SND_DOT
        call sound_play
_eaten:
        ld hl,(dots_left)
        dec hl
        ld (dots_left),hl
        call bonus_due
        pop hl
_turn:
        ld a,(want_dir)
        call neighbour
        cp TILE_DOOR
        jr nc,_ahead
        ld a,(want_dir)
        ld (ix+A_DIR),a
_ahead:
        ld a,(ix+A_DIR)
        call neighbour
        cp TILE_DOOR
        ld a,0
        jr nc,_blocked
        inc a
_blocked:
        ld (ix+A_MOVING),a
        jr _go
_between:
        ld a,(ix+A_DIR)
        xor 3                   ; the opposite direction
        ld b,a
        ld a,(want_dir)
        cp b
        jr nz,_go
        ld (ix+A_DIR),a
_go:
        ld a,(ix+A_MOVING)
        or a
        ret z
        jp actor_move
