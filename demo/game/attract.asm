; Attract mode: the title, the cast with their portraits, the points, the
; prompt for a coin or the start button, and a parade: KUV runs from the
; four bugs to the left edge, then chases them back, turned over, to the
; right. Every 256 frames the screen turns upside down and back, the way a
; cocktail cabinet shows the second player's turn; once a credit is in, it
; stays upright so that the player who paid can read the prompt. Attract
; mode asks for no sound.

PARADE_Y        equ 216
PARADE_LEFT     equ 4
PARADE_RIGHT    equ 130
PARADE_GAP      equ 18

attract_jobs:
        job_fill VIDEO_RAM, 0x400, TILE_BLANK
        job_fill COLOUR_RAM, 0x400, COLOUR_TEXT
        job_call draw_scores
        job_call draw_credits
        job_text title_texts
        job_text cast_texts
        job_text cast_texts_2
        job_call draw_cast
        job_text points_texts
        job_text footer_texts
        job_end

draw_cast:
        ld ix,cast_portraits
        jp draw_portraits

enter_attract:
        xor a
        ld (state),a            ; STATE_ATTRACT
        ld (flip),a
        call sound_silence
        ld hl,0
        ld (timer),hl
        ld hl,attract_jobs
        call start_jobs
        ld hl,0
        ld (prompt_shown),hl
        call bonus_clear
        ; the parade's turned bugs keep their colour: they never flash
        ld hl,0xFFFF
        ld (power_timer),hl
        ld a,PARADE_RIGHT
        ld (parade_x),a
        ld a,1                  ; leftwards
        ld (parade_dir),a
        ; the cast in their colours, KUV first
        ld hl,actor_starts
        ld de,actors
        ld bc,ACTOR_SIZE * (CHASERS + 1)
        ldir
        ret

attract_frame:
        ld hl,(timer)
        inc hl
        ld (timer),hl
        ld a,(credits)
        or a
        ld a,0
        jr nz,_upright
        ld a,h
        and 1
_upright:
        ld (flip),a
        call parade
        call attract_prompt
        ; the start button takes a credit
        ld a,(in1_new)
        bit IN1_START,a
        ret z
        ld a,(credits)
        or a
        ret z
        dec a
        ld (credits),a
        jp start_game

; Without credits the coin prompt blinks; with one, the start prompt shows.
; It is printed when it changes, once the title stands.
attract_prompt:
        call jobs_done
        ret nz
        ld a,(credits)
        or a
        ld hl,start_prompt
        jr nz,_show
        ld hl,coin_prompt
        ld a,(timer)
        and 0x20
        jr z,_show
        ld hl,blank_prompt
_show:
        ld de,(prompt_shown)
        or a
        sbc hl,de
        ret z
        add hl,de
        ld (prompt_shown),hl
        jp print_text

; KUV runs from the bugs to the left edge, then chases them back.
parade:
        ld hl,parade_x
        ld a,(parade_dir)
        cp 1
        jr nz,_rightwards
        dec (hl)
        ld a,(hl)
        cp PARADE_LEFT
        jr nz,_place
        ld a,2
        ld (parade_dir),a
        jr _place
_rightwards:
        inc (hl)
        ld a,(hl)
        cp PARADE_RIGHT
        jr nz,_place
        ld a,1
        ld (parade_dir),a
_place:
        ld ix,actors
        ld a,(parade_x)
        ld c,a
        ld a,(parade_dir)
        ld b,CHASERS + 1
_member:
        ld (ix+A_X),c
        ld (ix+A_Y),PARADE_Y
        ld (ix+A_DIR),a
        ld (ix+A_MOVING),1
        ; turned over on the way back
        ld e,0
        cp 2
        jr nz,_chasing
        inc e
_chasing:
        ld (ix+A_TURNED),e
        ld de,ACTOR_SIZE
        add ix,de
        ld e,a
        ld a,c
        add a,PARADE_GAP
        ld c,a
        ld a,e
        djnz _member
        xor a                   ; KUV is never turned over
        ld (actors + A_TURNED),a
        jp actors_to_sprites
