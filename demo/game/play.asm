; A game: READY, play until a chaser catches the player or the maze is
; empty, and GAME OVER when the last life is gone.

READY_FRAMES    equ 120
CAUGHT_FREEZE   equ 24          ; when caught, everyone stands still this long
CAUGHT_STEP     equ 9           ; frames per picture of the player folding up
CAUGHT_PICTURES equ 8
PLAYER_CAUGHT   equ 16          ; the sprite code of the first of them
CAUGHT_PAUSE    equ 24          ; then the maze stands empty before the next life
DYING_FRAMES    equ CAUGHT_FREEZE + CAUGHT_STEP * CAUGHT_PICTURES + CAUGHT_PAUSE
OVER_FRAMES     equ 180
CLEAR_FRAMES    equ 90
SCATTER_FRAMES  equ 420         ; the chasers keep to their corners at first

start_game:
        ld a,SND_MELODY
        call sound_play
        ld a,SND_BASS
        call sound_play
        xor a
        ld (flip),a
        ld hl,score
        ld (hl),a
        inc hl
        ld (hl),a
        inc hl
        ld (hl),a
        ; DIP switches 2-3 give the lives per game: 1, 2, 3 or 5
        ld a,(DIP_SWITCHES)
        rrca
        rrca
        and 3
        ld e,a
        ld d,0
        ld hl,lives_per_game
        add hl,de
        ld a,(hl)
        ld (lives),a
        call new_maze
        jp enter_ready

lives_per_game:
        db 1, 2, 3, 5

; A full maze, the score lines and the lives.
new_maze:
        ld hl,maze_tiles
        ld de,VIDEO_RAM + 0x40
        ld bc,28 * 32
        ldir
        ld hl,maze_colours
        ld de,COLOUR_RAM + 0x40
        ld bc,28 * 32
        ldir
        ; blank the two rows above the playfield and the two below
        ld hl,VIDEO_RAM + 0x3C0
        ld de,VIDEO_RAM + 0x3C1
        ld bc,0x3F
        ld (hl),TILE_BLANK
        ldir
        ld hl,VIDEO_RAM
        ld de,VIDEO_RAM + 1
        ld bc,0x3F
        ld (hl),TILE_BLANK
        ldir
        ld hl,MAZE_DOTS
        ld (dots_left),hl
        call draw_scores
        jp draw_credits

enter_ready:
        ld a,STATE_READY
        call set_state
        ld hl,actor_starts
        ld de,actors
        ld bc,ACTOR_SIZE * (CHASERS + 1)
        ldir
        ld a,1                  ; the player sets off to the left
        ld (want_dir),a
        ld hl,0
        ld (chase_timer),hl
        call draw_lives
        ld hl,ready_text
        call print_text
        jp actors_to_sprites

; A = the new state; its frame timer starts at 0.
set_state:
        ld (state),a
        ld hl,0
        ld (timer),hl
        ret

; HL = the timer's limit -> Z when the state's time is up.
state_time:
        push hl
        ld hl,(timer)
        inc hl
        ld (timer),hl
        pop de
        or a
        sbc hl,de
        ret

ready_frame:
        ld hl,READY_FRAMES
        call state_time
        ret nz
        ld hl,ready_clear
        call print_text
        ld a,STATE_PLAY
        jp set_state

play_frame:
        ld hl,(chase_timer)
        inc hl
        ld (chase_timer),hl
        ld ix,actors
        call player_step
        ; the chasers are a little slower than the player
        ld a,(frame)
        and 7
        jr z,_moved
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
_chaser:
        push bc
        call chaser_step
        pop bc
        ld de,ACTOR_SIZE
        add ix,de
        djnz _chaser
_moved:
        call caught
        jp c,enter_dying
        ld hl,(dots_left)
        ld a,h
        or l
        jp z,enter_clear
        jp actors_to_sprites

; Caught: the scene stands still for a moment, then the chasers vanish and
; the player folds up and bursts, with the caught sound, before the next
; life or the end of the game.
enter_dying:
        ld a,STATE_DYING
        call set_state
        call sound_silence
        ld a,SND_CAUGHT
        call sound_play
        jp actors_to_sprites

dying_frame:
        ld hl,DYING_FRAMES
        call state_time
        jr z,_lost
        ld a,(timer)            ; frames since the catch, below 256
        sub CAUGHT_FREEZE
        ret c                   ; standing still: the sprites stay as they were
        jr nz,_picture
        ; the chasers leave the scene
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
        ld de,ACTOR_SIZE
_hide:
        ld (ix+A_COLOUR),0
        add ix,de
        djnz _hide
        call actors_to_sprites
        xor a
_picture:                       ; A = frames since the freeze
        ld b,-1
_divide:
        inc b
        sub CAUGHT_STEP
        jr nc,_divide
        ld a,b
        cp CAUGHT_PICTURES
        jr c,_folding
        xor a
        ld (shadow + 3),a       ; gone: colour 0 hides the sprite
        ret
_folding:
        add a,PLAYER_CAUGHT
        add a,a
        add a,a                 ; upright, whichever way it ran
        ld (shadow + 2),a
        ret
_lost:
        ld hl,lives
        dec (hl)
        jp nz,enter_ready
        ; game over: keep the best score
        ld hl,score
        ld de,hiscore
        ld b,3
_compare:
        ld a,(de)
        cp (hl)
        jr c,_better
        jr nz,_over
        inc hl
        inc de
        djnz _compare
        jr _over
_better:
        ld hl,score
        ld de,hiscore
        ld bc,3
        ldir
_over:
        ld a,STATE_OVER
        call set_state
        ld hl,over_texts
        call print_list
        ld a,0
        ld (actors + A_COLOUR),a
        jp actors_to_sprites

over_frame:
        ld hl,OVER_FRAMES
        call state_time
        ret nz
        jp enter_attract

enter_clear:
        ld a,STATE_CLEAR
        call set_state
        ld hl,clear_text
        jp print_text

clear_frame:
        ld hl,CLEAR_FRAMES
        call state_time
        ret nz
        call new_maze
        jp enter_ready

; Adds the BCD points in A to the score (the last two digits).
add_score:
        ld hl,score + 2
        add a,(hl)
        daa
        ld (hl),a
        dec hl
        ld a,(hl)
        adc a,0
        daa
        ld (hl),a
        dec hl
        ld a,(hl)
        adc a,0
        daa
        ld (hl),a
        jp draw_scores
