; The bonus item: twice a level, when KUV has eaten 70 and then 170 of the
; bits and power chips, the level's item shows for a while below the nest,
; and KUV may eat it for the level's points.

BONUS_X         equ 104         ; in the corridor below the nest, on its middle
BONUS_Y         equ 132
BONUS_DOTS_1    equ 70
BONUS_DOTS_2    equ 170
BONUS_FRAMES    equ 570         ; nine and a half seconds
POINTS_FRAMES   equ 90          ; then its points show for a second and a half

; After each bit or power chip eaten: the bonus item comes out when the
; count eaten reaches one of the two. Keeps IX.
bonus_due:
        ld hl,MAZE_DOTS
        ld de,(dots_left)
        or a
        sbc hl,de
        ld a,h
        or a
        ret nz
        ld a,l
        cp BONUS_DOTS_1
        jr z,_show
        cp BONUS_DOTS_2
        ret nz
_show:
        ld hl,BONUS_FRAMES
        ld (bonus_timer),hl
        xor a
        ld (points_timer),a
        ret

; No bonus item and no points on show.
bonus_clear:
        ld hl,0
        ld (bonus_timer),hl
        xor a
        ld (points_timer),a
        ret

; Once a frame of play: the item's time runs, and KUV eats it when it
; comes within six pixels of it both ways.
bonus_tick:
        ld hl,points_timer
        ld a,(hl)
        or a
        jr z,_item
        dec (hl)
_item:
        ld hl,(bonus_timer)
        ld a,h
        or l
        ret z
        dec hl
        ld (bonus_timer),hl
        ld a,h
        or l
        ret z                   ; gone uneaten
        ld a,(actors + A_X)
        sub BONUS_X
        jr nc,_x
        neg
_x:
        cp 6
        ret nc
        ld a,(actors + A_Y)
        sub BONUS_Y
        jr nc,_y
        neg
_y:
        cp 6
        ret nc
        ld hl,0
        ld (bonus_timer),hl
        ld a,POINTS_FRAMES
        ld (points_timer),a
        call level_entry
        ld de,LV_ITEM_POINTS
        add hl,de
        call add_points
        ld a,SND_BONUS
        jp sound_play

; HL = the bonus item's entry in the sprite shadow: the item while it
; shows, then its points, else nothing.
bonus_picture:
        ex de,hl
        call level_entry        ; HL = the level's entry, A = its number
        ld b,a
        ld a,BONUS_X
        ld (de),a
        inc de
        ld a,BONUS_Y
        ld (de),a
        inc de
        push hl
        ld hl,(bonus_timer)
        ld a,h
        or l
        pop hl
        jr z,_points
        push de
        ld de,LV_ITEM
        add hl,de
        pop de
        ld a,(hl)               ; the item's sprite
        add a,a
        add a,a
        ld (de),a
        inc de
        inc hl
        ld a,(hl)               ; its colour
        ld (de),a
        ret
_points:
        ld a,(points_timer)
        or a
        jr z,_none
        ld a,b
        add a,SPRITE_POINTS_ITEM
        add a,a
        add a,a
        ld (de),a
        inc de
        ld a,COLOUR_POINTS
        ld (de),a
        ret
_none:
        xor a
        ld (de),a
        inc de
        ld (de),a
        ret
