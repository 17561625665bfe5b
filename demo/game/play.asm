; A game: READY, play until a bug catches KUV or the maze is clear, and
; GAME OVER when the last life is gone. Each cleared maze starts the next,
; faster level.

READY_FRAMES    equ 120
CAUGHT_FREEZE   equ 24          ; when caught, everyone stands still this long
CAUGHT_STEP     equ 9           ; frames per picture of KUV coming apart
CAUGHT_PAUSE    equ 24          ; then the maze stands empty before the next life
DYING_FRAMES    equ CAUGHT_FREEZE + CAUGHT_STEP * CAUGHT_PICTURES + CAUGHT_PAUSE
OVER_FRAMES     equ 180
CLEAR_HIDE      equ 45          ; a cleared maze: the bugs leave the scene,
CLEAR_FLASH     equ 30          ; the board flashes white twice, this long each time,
CLEAR_FRAMES    equ 180         ; and the next level's maze is laid

start_game:
        ld a,SND_MELODY
        call sound_play
        ld a,SND_BASS
        call sound_play
        xor a
        ld (flip),a
        ld (level),a
        ld (extra_given),a
        ld hl,score
        ld (hl),a
        inc hl
        ld (hl),a
        inc hl
        ld (hl),a
        inc a
        ld (level_shown),a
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
        ld hl,game_jobs
        call start_jobs
        jp enter_ready

lives_per_game:
        db 1, 2, 3, 5

; The whole screen of a game: the maze and the lines above and below it,
; then READY, which the maze covered.
game_jobs:
        job_fill TOP_ROWS, 0x40, TILE_BLANK
        job_copy PLAYFIELD, PLAYFIELD_SIZE, maze_tiles
        job_copy COLOUR_RAM + 0x40, PLAYFIELD_SIZE, maze_colours
        job_fill BOTTOM_ROWS, 0x40, TILE_BLANK
        job_call draw_scores
        job_call draw_credits
        job_call draw_level
        job_call draw_lives
        job_text ready_text
        job_end

; A cleared maze laid again for the next level.
maze_jobs:
        job_copy PLAYFIELD, PLAYFIELD_SIZE, maze_tiles
        job_copy COLOUR_RAM + 0x40, PLAYFIELD_SIZE, maze_colours
        job_end
; The board flashes: every cell of the playfield white, then back.
flash_jobs:
        job_fill COLOUR_RAM + 0x40, PLAYFIELD_SIZE, COLOUR_FLASH
        job_end
unflash_jobs:
        job_copy COLOUR_RAM + 0x40, PLAYFIELD_SIZE, maze_colours
        job_end

; A full maze to eat.
new_maze:
        ld hl,MAZE_DOTS
        ld (dots_left),hl
        ret

enter_ready:
        ld a,STATE_READY
        call set_state
        ld hl,actor_starts
        ld de,actors
        ld bc,ACTOR_SIZE * (CHASERS + 1)
        ldir
        ld a,1                  ; KUV sets off to the left
        ld (want_dir),a
        ld hl,0
        ld (power_timer),hl
        xor a
        ld (freeze),a
        call bonus_clear
        call start_schedule
        ld c,COLOUR_BIT
        call show_pellets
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
        call hum
        ; after a catch everyone stands still while the points show; then
        ; the shell sets off home
        ld hl,freeze
        ld a,(hl)
        or a
        jr z,_run
        dec (hl)
        jp actors_to_sprites
_run:
        call power_tick
        call phase_tick
        call bonus_tick
        call blink_pellets
        call move_player
        call move_bugs
        call touch
        jp c,enter_dying
        ld hl,(dots_left)
        ld a,h
        or l
        jp z,enter_clear
        jp actors_to_sprites

; The background of play on voice 0, started again whenever it ends: the
; hum, which rises as the bits run out, or the warble while the bugs are
; turned over.
hum:
        xor a
        call sound_idle
        ret nz
        ld hl,(power_timer)
        ld a,h
        or l
        ld a,SND_TURNED
        jp nz,sound_play
        ld hl,MAZE_DOTS
        ld de,(dots_left)
        or a
        sbc hl,de
        srl h
        rr l                    ; half a unit higher for every bit eaten
        ld a,SND_HUM
        jp sound_play_bent

; The power chips blink during play: shown for 16 frames, hidden for 16.
blink_pellets:
        ld a,(frame)
        and 15
        ret nz
        ld a,(frame)
        and 16
        ld c,COLOUR_BIT
        jr z,show_pellets
        ld c,COLOUR_HIDDEN
; C = the colour of every power chip's cell.
show_pellets:
        ld hl,pellet_cells
        ld b,MAZE_PELLETS
_cell:
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        set 2,d                 ; its colour RAM twin
        ld a,c
        ld (de),a
        djnz _cell
        ret

; Caught: the scene stands still for a moment, then the bugs vanish and KUV
; shorts out and comes apart, with the caught sound, before the next life
; or the end of the game.
enter_dying:
        ld a,STATE_DYING
        call set_state
        call sound_silence
        ld a,SND_CAUGHT
        call sound_play
        call bonus_clear
        jp actors_to_sprites

dying_frame:
        ld hl,DYING_FRAMES
        call state_time
        jr z,_lost
        ld a,(timer)            ; frames since the catch, below 256
        sub CAUGHT_FREEZE
        ret c                   ; standing still: the sprites stay as they were
        jr nz,_picture
        call hide_bugs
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
        jr c,_coming_apart
        xor a
        ld (shadow + 3),a       ; gone: colour 0 hides the sprite
        ret
_coming_apart:
        add a,PLAYER_CAUGHT
        add a,a
        add a,a                 ; upright, whichever way it ran
        ld (shadow + 2),a
        ret
_lost:
        ld hl,lives
        dec (hl)
        jp nz,enter_ready
        ; game over; the high score stays for the next game
        ld a,STATE_OVER
        call set_state
        ld hl,over_texts
        call print_list
        ld a,0
        ld (actors + A_COLOUR),a
        jp actors_to_sprites

; The bugs leave the scene.
hide_bugs:
        ld ix,actors + ACTOR_SIZE
        ld b,CHASERS
        ld de,ACTOR_SIZE
_hide:
        ld (ix+A_COLOUR),0
        add ix,de
        djnz _hide
        ret

over_frame:
        ld hl,OVER_FRAMES
        call state_time
        ret nz
        jp enter_attract

; The maze is clear: a fanfare, the bugs leave, the board flashes white
; twice, and the next level begins on a fresh maze.
enter_clear:
        ld a,STATE_CLEAR
        call set_state
        call sound_silence
        ld a,SND_CLEAR_TUNE
        call sound_play
        ld a,SND_CLEAR_BASS
        call sound_play
        call power_off
        call bonus_clear
        ld hl,clear_text
        call print_text
        jp actors_to_sprites

clear_frame:
        ld hl,CLEAR_FRAMES
        call state_time
        jr z,_next_level
        ld a,(timer)            ; below 256
        ld hl,clear_steps
_step:
        ld b,(hl)
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        inc b                   ; the table ends in 0xFF
        ret z
        dec b
        cp b
        jr nz,_step
        ex de,hl
        jp (hl)
_next_level:
        ld hl,level
        inc (hl)
        ld a,(level_shown)
        add a,1
        daa
        ld (level_shown),a
        call draw_level
        call new_maze
        jp enter_ready

; The frames of a cleared maze at which something happens, and what.
clear_steps:
        db CLEAR_HIDE
        dw _hide_scene
        db CLEAR_HIDE + 10
        dw _flash
        db CLEAR_HIDE + 10 + CLEAR_FLASH
        dw _unflash
        db CLEAR_HIDE + 10 + 2 * CLEAR_FLASH
        dw _flash
        db CLEAR_HIDE + 10 + 3 * CLEAR_FLASH
        dw _relay
        db 0xFF
_hide_scene:
        call hide_bugs
        jp actors_to_sprites
_flash:
        ld hl,flash_jobs
        jp start_jobs
_unflash:
        ld hl,unflash_jobs
        jp start_jobs
_relay:
        ld hl,maze_jobs
        jp start_jobs

; Adds the BCD points in A (below 100) to the score.
add_score:
        ld hl,points_tmp
        ld (hl),0
        inc hl
        ld (hl),0
        inc hl
        ld (hl),a
        dec hl
        dec hl
; Adds the 3-byte BCD points at HL to the score; the extra life comes with
; the score the DIP switches choose. Keeps IX.
add_points:
        inc hl
        inc hl
        ld de,score + 2
        ld a,(de)
        add a,(hl)
        daa
        ld (de),a
        dec hl
        dec de
        ld a,(de)
        adc a,(hl)
        daa
        ld (de),a
        dec hl
        dec de
        ld a,(de)
        adc a,(hl)
        daa
        ld (de),a
        call extra_life
        jp draw_score_digits

; DIP switches 4-5 (value & 48) set the score of the one extra life of a
; game: 0 gives 10000, 16 15000, 32 20000, 48 none.
extra_life:
        ld a,(extra_given)
        or a
        ret nz
        ld a,(DIP_SWITCHES)
        rrca
        rrca
        rrca
        rrca
        and 3
        cp 3
        ret z
        add a,a
        ld e,a
        ld d,0
        ld hl,extra_life_at
        add hl,de
        ld a,(score)
        cp (hl)
        ret c
        jr nz,_give
        inc hl
        ld a,(score + 1)
        cp (hl)
        ret c
_give:
        ld a,1
        ld (extra_given),a
        ld hl,lives
        inc (hl)
        call draw_lives
        ld a,SND_EXTRA
        jp sound_play

; The two most significant bytes of each score, BCD.
extra_life_at:
        db 0x01, 0x00
        db 0x01, 0x50
        db 0x02, 0x00
