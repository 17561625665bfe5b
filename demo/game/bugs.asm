; The bugs. Each picks its way on a cell centre by where it heads for: the
; open way whose next cell is nearest that target (counting rows plus
; columns), never back the way it came. Each has its own target (KIND_...);
; but in their corner times, which alternate with the chase times, every
; bug heads for its own corner, so a player can learn them. A bug turned
; over by a power chip flees instead: it takes the way whose next cell is
; farthest from KUV. A caught bug's shell takes the shortest way home, which
; the maze builder worked out for every cell (home_route).

; The bugs' schedule in frames: to the corners, chasing, to the corners, and
; so on; the last chase lasts. The schedule stands still while the bugs are
; turned over.
schedule:
        dw 420, 1200, 420, 1200, 300, 0

; The schedule from its start, at every round.
start_schedule:
        xor a
        ld (phase),a
        ld hl,(schedule)
        ld (phase_timer),hl
        ret

; Once a frame of play: the schedule moves on, and the bugs out in the maze
; turn back when a new time begins, which shows it.
phase_tick:
        ld hl,(power_timer)
        ld a,h
        or l
        ret nz
        ld hl,(phase_timer)
        ld a,h
        or l
        ret z                   ; the last chase
        dec hl
        ld (phase_timer),hl
        ld a,h
        or l
        ret nz
        ld hl,phase
        inc (hl)
        ld a,(hl)
        add a,a
        ld e,a
        ld d,0
        ld hl,schedule
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)
        ld (phase_timer),de
        jp reverse_bugs

; Every bug out in the maze turns back.
reverse_bugs:
        push ix
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
_bug:
        ld a,(ix+A_MODE)
        cp MODE_CHASE
        jr nz,_next
        ld a,(ix+A_DIR)
        xor 3
        ld (ix+A_DIR),a
_next:
        ld de,ACTOR_SIZE
        add ix,de
        djnz _bug
        pop ix
        ret

; A power chip: the bugs out in the maze and in the nest turn over for the
; level's time, and the catches count from 200 again.
power_on:
        call level_entry
        ld de,LV_POWER
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)
        ld (power_timer),de
        xor a
        ld (catches),a
        call reverse_bugs
        push ix
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
_bug:
        ld a,(ix+A_MODE)
        cp MODE_HOME
        jr z,_next
        ld (ix+A_TURNED),1
_next:
        ld de,ACTOR_SIZE
        add ix,de
        djnz _bug
        pop ix
        ld a,SND_TURNED
        jp sound_play

; Once a frame of play: the turned chase runs out, and the bugs right
; themselves.
power_tick:
        ld hl,(power_timer)
        ld a,h
        or l
        ret z
        dec hl
        ld (power_timer),hl
        ld a,h
        or l
        ret nz
power_off:
        ld hl,0
        ld (power_timer),hl
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
        ld de,ACTOR_SIZE
_bug:
        ld (ix+A_TURNED),0
        add ix,de
        djnz _bug
        ld a,SND_TURNED
        jp sound_stop

; Every bug of its speed, a pixel at a time. KUV has moved already this
; frame: its cell is the same for every bug's turn.
move_bugs:
        ld ix,actors
        call actor_cell
        ld (kuv_cell),bc
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
_bug:
        push bc
        call bug_speed
        call actor_steps
        ld a,b
        or a
        jr z,_moved
_step:
        push bc
        call bug_step
        pop bc
        djnz _step
_moved:
        pop bc
        ld de,ACTOR_SIZE
        add ix,de
        djnz _bug
        ret

; IX = a bug -> A = its speed this frame. A bug in the nest counts its
; time there down, and sets off when it is up.
bug_speed:
        ld a,(ix+A_MODE)
        cp MODE_HOME
        ld a,SPEED_HOME
        ret z
        ld a,(ix+A_MODE)
        cp MODE_NEST
        jr nz,_out
        dec (ix+A_WAIT)
        ld a,0
        ret nz
        ld (ix+A_MODE),MODE_LEAVE
        ret
_out:
        cp MODE_LEAVE
        ld a,SPEED_NEST
        ret z
        call level_entry
        inc hl                  ; LV_BUG
        ld a,(ix+A_TURNED)
        or a
        jr z,_speed
        inc hl                  ; LV_TURNED
_speed:
        ld a,(hl)
        ret

; One pixel of a bug's way; on a cell centre it picks the way on.
bug_step:
        call at_centre
        jp nz,actor_move
        call actor_cell         ; B = row, C = column, HL = the cell
        ld a,(ix+A_MODE)
        cp MODE_HOME
        jr z,_home
        cp MODE_LEAVE
        jr z,_leave
        cp MODE_NEST
        ret z
        push hl
        call bug_target
        pop hl
        ld a,TILE_DOOR
        jr _choose
_leave:
        ld a,b
        cp EXIT_ROW
        jr nz,_exit
        ld a,c
        cp HOME_COL
        jr nz,_exit
        ld (ix+A_MODE),MODE_CHASE ; out: from here it chases
        jr bug_step
_exit:
        ld d,EXIT_ROW
        ld e,HOME_COL
        ld a,TILE_WALL          ; the door is open to it
        jr _choose
_home:
        ld a,b
        cp HOME_ROW
        jr nz,_route
        ld a,c
        cp HOME_COL
        jr nz,_route
        ; home: the bug is whole again and waits in the nest
        ld (ix+A_MODE),MODE_NEST
        ld (ix+A_WAIT),NEST_WAIT
        ld (ix+A_DIR),0
        ret
_route:
        ld de,-PLAYFIELD
        add hl,de
        ld de,home_route
        add hl,de
        ld a,(hl)
        ld (ix+A_DIR),a
        jp actor_move
_choose:                        ; B, C, HL: the bug's cell; D, E: its target
        ld (wall_limit),a
        ld (ix+A_TARGET_ROW),d
        ld (ix+A_TARGET_COL),e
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
        ld hl,wall_limit
        cp (hl)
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
        ld l,a
        ld a,(ix+A_TURNED)      ; fleeing: the farthest is the best
        or a
        ld a,l
        jr z,_near
        cpl
_near:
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

; IX = a bug out in the maze -> D = row, E = column of the cell it heads
; for. A turned bug's target is KUV, whom it flees.
bug_target:
        ld de,(kuv_cell)        ; KUV's cell
        ld a,(ix+A_TURNED)
        or a
        ret nz
        ld a,(phase)
        and 1
        jr z,_corner
        ld a,(ix+A_KIND)
        cp KIND_AMBUSHER
        jr z,_ahead_of
        cp KIND_WANDERER
        jr z,_anywhere
        cp KIND_SKULKER
        ret nz                  ; the hunter: KUV's cell
        ; the skulker comes no closer than nine cells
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
_corner:
        ld d,(ix+A_CORNER_ROW)
        ld e,(ix+A_CORNER_COL)
        ret
_ahead_of:
        push bc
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
        pop bc
        ret
_anywhere:
        push bc
        call random
        and 0x1F
        add a,2                 ; a row of the playfield
        ld d,a
        call random
        and 0x1F                ; a column, or just beyond the right edge
        ld e,a
        pop bc
        ret

; Checks KUV against every bug out in the maze. A turned bug is caught; any
; other catches KUV: carry then.
touch:
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
_bug:
        ld a,(ix+A_MODE)
        cp MODE_CHASE
        jr nz,_apart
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
        jr nc,_apart
        ld a,(ix+A_TURNED)
        or a
        scf
        ret z                   ; KUV is caught
        jp catch_bug
_apart:
        ld de,ACTOR_SIZE
        add ix,de
        djnz _bug
        or a
        ret

; IX = a turned bug KUV has caught: it scores 200, 400, 800 or 1600, the
; play stands still a moment to show the points, and the bug's shell runs
; home. No carry. A bug is turned over only by a power chip and rights
; itself when caught, so one power chip gives four catches at most.
CATCH_FREEZE    equ 45

catch_bug:
        ld (ix+A_MODE),MODE_HOME
        ld (ix+A_TURNED),0
        ld (ix+A_FRAC),0
        push ix
        pop de
        ld a,e
        ld (caught_bug),a
        ld a,CATCH_FREEZE
        ld (freeze),a
        ld hl,catches           ; 0-3 before, 1-4 after
        ld a,(hl)
        inc (hl)
        ld e,a
        add a,a
        add a,e                 ; * 3
        ld e,a
        ld d,0
        ld hl,catch_points
        add hl,de
        call add_points
        ld a,SND_CATCH
        call sound_play
        or a
        ret

catch_points:
        db 0x00, 0x02, 0x00
        db 0x00, 0x04, 0x00
        db 0x00, 0x08, 0x00
        db 0x00, 0x16, 0x00
