; The levels. Each is a little faster than the one before, with a shorter
; turned chase and a richer bonus item; from the eighth on they stay as the
; eighth. Speeds are in sixteenths of a pixel per frame: 16 is one pixel a
; frame, 60 pixels a second.

LV_PLAYER       equ 0           ; KUV's speed
LV_BUG          equ 1           ; a bug's speed
LV_TURNED       equ 2           ; a turned bug's speed
LV_POWER        equ 3           ; 2 bytes: the frames a power chip turns the chase
LV_ITEM         equ 5           ; the bonus item's sprite
LV_ITEM_COLOUR  equ 6
LV_ITEM_POINTS  equ 7           ; 3 bytes BCD, most significant first
LEVEL_SIZE      equ 10
LEVELS          equ 8

SPEED_HOME      equ 32          ; a caught bug's shell, on its way home
SPEED_NEST      equ 8           ; a bug leaving the nest

SPRITE_ITEM     equ 36          ; the first of the bonus items
SPRITE_POINTS_CATCH equ 24      ; 200, 400, 800, 1600
SPRITE_POINTS_ITEM equ 28       ; the bonus items' points, in the order of the levels

level_table:
        db 16, 14, 8
        dw 360
        db SPRITE_ITEM + 0, COLOUR_BATTERY, 0x00, 0x01, 0x00
        db 16, 15, 8
        dw 330
        db SPRITE_ITEM + 1, COLOUR_BULB, 0x00, 0x03, 0x00
        db 17, 15, 8
        dw 300
        db SPRITE_ITEM + 2, COLOUR_GEAR, 0x00, 0x05, 0x00
        db 17, 16, 9
        dw 270
        db SPRITE_ITEM + 3, COLOUR_DISK, 0x00, 0x07, 0x00
        db 18, 16, 9
        dw 240
        db SPRITE_ITEM + 4, COLOUR_MAGNET, 0x00, 0x10, 0x00
        db 18, 17, 9
        dw 210
        db SPRITE_ITEM + 5, COLOUR_KEY, 0x00, 0x20, 0x00
        db 19, 17, 10
        dw 180
        db SPRITE_ITEM + 6, COLOUR_DISH, 0x00, 0x30, 0x00
        db 19, 18, 10
        dw 150
        db SPRITE_ITEM + 7, COLOUR_TROPHY, 0x00, 0x50, 0x00

; HL = the entry of the level in play; A = its number, up to LEVELS - 1.
; Keeps B, C, D and E.
level_entry:
        push de
        ld a,(level)
        cp LEVELS
        jr c,_listed
        ld a,LEVELS - 1
_listed:
        push af
        ld l,a
        ld h,0
        add hl,hl
        ld d,h
        ld e,l
        add hl,hl
        add hl,hl
        add hl,de               ; * 10
        ld de,level_table
        add hl,de
        pop af
        pop de
        ret
