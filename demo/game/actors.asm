; The player and the chasers. Everyone moves a pixel at a time and decides
; only on the centre of a cell; the maze itself is read back from video RAM,
; where a tile number of TILE_WALL or above is a wall.

KIND_PLAYER     equ 0
KIND_RUSHER     equ 1           ; heads for the player's cell
KIND_TRAPPER    equ 2           ; heads four cells ahead of the player
KIND_DRIFTER    equ 3           ; heads for a random cell
KIND_SHY        equ 4           ; comes close, then backs off to its corner

; x, y, direction, moving, colour, home row, home column, kind. The
; chasers start spread along the corridor above their block, on the cell
; centres of columns 4, 9, 17 and 22, each heading for the side of its home
; corner, so that no two start on top of each other.
actor_starts:
        db 100, 196, 1, 1, 4, 0, 0, KIND_PLAYER
        db 132, 84, 2, 1, 5, 1, 25, KIND_RUSHER
        db 68, 84, 1, 1, 6, 1, 1, KIND_TRAPPER
        db 172, 84, 2, 1, 7, 34, 25, KIND_DRIFTER
        db 28, 84, 1, 1, 8, 34, 1, KIND_SHY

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

; The player: the last arrow pressed is the way it wants to go. It turns
; on a cell centre when that way is open, turns back at any time, and
; stops in front of a wall.
player_step:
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
        call at_centre
        jr nz,_between
        call actor_cell
        ld a,(hl)
        ld b,0x10               ; the points in BCD
        ld c,SND_DOT
        cp TILE_DOT
        jr z,_eat
        cp TILE_PELLET
        jr nz,_turn
        ld b,0x50
        ld c,SND_PELLET
_eat:
        ld (hl),TILE_BLANK
        push hl
        push bc
        ld a,b
        call add_score
        pop bc
        ld a,c
        call sound_play
        ld hl,(dots_left)
        dec hl
        ld (dots_left),hl
        pop hl
_turn:
        ld a,(want_dir)
        call neighbour
        cp TILE_WALL
        jr nc,_ahead
        ld a,(want_dir)
        ld (ix+A_DIR),a
_ahead:
        ld a,(ix+A_DIR)
        call neighbour
        cp TILE_WALL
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

; The cell a chaser heads for: D = row, E = column.
chaser_target:
        ld hl,(chase_timer)
        ld de,SCATTER_FRAMES
        or a
        sbc hl,de
        jr c,_home
        push ix
        ld ix,actors
        call actor_cell
        pop ix
        ld d,b
        ld e,c
        ld a,(ix+A_KIND)
        cp KIND_TRAPPER
        jr z,_ahead_of
        cp KIND_DRIFTER
        jr z,_anywhere
        cp KIND_SHY
        ret nz
        ; the shy one keeps more than eight cells away
        push de
        call actor_cell
        pop de
        ld a,b
        sub d
        jp p,_rows
        neg
_rows:
        ld l,a
        ld a,c
        sub e
        jp p,_columns
        neg
_columns:
        add a,l
        cp 9
        ret nc
_home:
        ld d,(ix+A_HOME_ROW)
        ld e,(ix+A_HOME_COL)
        ret
_ahead_of:
        ld a,(actors + A_DIR)
        ld c,a
        ld b,0
        ld hl,dir_dy
        add hl,bc
        ld a,(hl)
        add a,a
        add a,a
        add a,d
        ld d,a
        ld hl,dir_dx
        add hl,bc
        ld a,(hl)
        add a,a
        add a,a
        add a,e
        ld e,a
        ret
_anywhere:
        call random
        and 0x1F
        ld d,a
        call random
        and 0x1F
        ld e,a
        ret

; A chaser never turns back; on a cell centre it takes the open way whose
; next cell is nearest its target (counting rows plus columns).
chaser_step:
        call at_centre
        jp nz,actor_move
        call chaser_target
        call actor_cell
        ld (cell_ptr),hl
        ld a,0xFF
        ld (best_dist),a
        ld a,(ix+A_DIR)
        xor 3
        ld (best_dir),a         ; a dead end leaves only the way back
        xor a
        ld (try_dir),a
_try:
        ld a,(ix+A_DIR)
        xor 3
        ld hl,try_dir
        cp (hl)
        jr z,_next
        ld a,(hl)
        ld hl,(cell_ptr)
        call neighbour
        cp TILE_WALL
        jr nc,_next
        push de
        ld a,(try_dir)
        ld e,a
        ld d,0
        ld hl,dir_dy
        add hl,de
        ld a,b
        add a,(hl)
        ld hl,dir_dx
        add hl,de
        pop de
        sub d
        jp p,_dy
        neg
_dy:
        ld (dist_tmp),a
        ld a,c
        add a,(hl)
        sub e
        jp p,_dx
        neg
_dx:
        ld hl,dist_tmp
        add a,(hl)
        ld hl,best_dist
        cp (hl)
        jr nc,_next
        ld (hl),a
        ld a,(try_dir)
        ld (best_dir),a
_next:
        ld hl,try_dir
        inc (hl)
        ld a,(hl)
        cp 4
        jr nz,_try
        ld a,(best_dir)
        ld (ix+A_DIR),a
        jp actor_move

; Carry when a chaser touches the player.
caught:
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
_chaser:
        ld a,(actors + A_X)
        sub (ix+A_X)
        jr nc,_x
        neg
_x:
        cp 8
        jr nc,_apart
        ld a,(actors + A_Y)
        sub (ix+A_Y)
        jr nc,_y
        neg
_y:
        cp 8
        ret c
_apart:
        ld de,ACTOR_SIZE
        add ix,de
        djnz _chaser
        or a
        ret

; Sprite pictures: the player opens and shuts its mouth, the chasers step
; with their feet; left and down come from the flip bits.
player_frames:                  ; per direction, four steps of the mouth
        db 4, 5, 3, 5
        db 1, 2, 3, 2
        db 1, 2, 3, 2
        db 4, 5, 3, 5
player_flips:
        db 0, 2, 0, 1
chaser_codes:
        db 10, 8, 8, 12
chaser_flips:
        db 0, 2, 0, 0

; A = the clock of the animations: the frame count, but held at 0 while
; READY shows, so that the scene stands still whenever the game started.
anim_clock:
        ld a,(state)
        cp STATE_READY
        ld a,0
        ret z
        ld a,(frame)
        ret

; Copies the actors into the sprite shadow: the player is sprite 0 (drawn
; over the chasers), the chasers sprites 1-4.
actors_to_sprites:
        ld ix,actors
        ld hl,shadow
        ld e,(ix+A_DIR)
        ld d,0
        call anim_clock
        rrca
        rrca
        and 3
        ld c,a
        ld a,(ix+A_MOVING)
        or a
        jr nz,_mouth
        ld c,1                  ; a standing player keeps its mouth half open
_mouth:
        push hl
        ld hl,player_frames
        add hl,de
        add hl,de
        add hl,de
        add hl,de
        ld b,0
        add hl,bc
        ld c,(hl)
        ld hl,player_flips
        add hl,de
        ld b,(hl)
        pop hl
        call _shadow
        call anim_clock
        rrca
        rrca
        rrca
        and 1
        ld (dist_tmp),a         ; the chasers' step
        ld b,CHASERS
_chaser:
        push bc
        ld de,ACTOR_SIZE
        add ix,de
        ld e,(ix+A_DIR)
        push hl
        ld hl,chaser_codes
        add hl,de
        ld a,(dist_tmp)
        add a,(hl)
        ld c,a
        ld hl,chaser_flips
        add hl,de
        ld b,(hl)
        pop hl
        call _shadow
        pop bc
        djnz _chaser
        ret
; IX = actor, HL = its shadow entry, C = sprite code, B = flip bits.
_shadow:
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
        ld a,(ix+A_COLOUR)
        ld (hl),a
        inc hl
        ret
