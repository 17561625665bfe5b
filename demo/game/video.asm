; Video RAM: the screen is 28 columns by 36 rows of tiles. The board wires
; the playfield (rows 2-33) in columns from the right, 32 bytes each, top to
; bottom; the two rows above and the two below it run right to left, 32
; bytes per row with two hidden cells at each end. Colour RAM lies 0x400
; above and is laid out the same way.

PLAYFIELD       equ VIDEO_RAM + 0x40
PLAYFIELD_SIZE  equ 28 * 32
TOP_ROWS        equ VIDEO_RAM + 0x3C0
BOTTOM_ROWS     equ VIDEO_RAM

; B = row, C = column -> HL = video RAM address of the cell, DE = the step
; from one column to the next one on the right. B and C are kept.
cell_addr:
        ld a,b
        cp 2
        jr c,_top
        cp 34
        jr nc,_bottom
        ld a,27
        sub c
        ld l,a
        ld h,0
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        ld de,PLAYFIELD
        add hl,de
        ld a,b
        sub 2
        or l
        ld l,a
        ld de,-32
        ret
_top:                           ; 0x3C0 + row * 32 + 29 - column
        rrca
        rrca
        rrca
        add a,0xC0 + 29
        sub c
        ld l,a
        ld h,high (VIDEO_RAM + 0x300)
        ld de,-1
        ret
_bottom:                        ; (row - 34) * 32 + 29 - column
        sub 34
        rrca
        rrca
        rrca
        add a,29
        sub c
        ld l,a
        ld h,high VIDEO_RAM
        ld de,-1
        ret

; Puts tile A with colour C at HL, then steps HL by DE to the next column.
put_char:
        ld (hl),a
        set 2,h                 ; the colour RAM twin of the cell
        ld (hl),c
        res 2,h
        add hl,de
        ret

; HL = a text record (row, column, colour, characters, 0) -> HL = the record
; after it. The font sits at the ASCII codes, so text is stored as text.
print_text:
        ld b,(hl)
        inc hl
        ld c,(hl)
        inc hl
        ld a,(hl)
        inc hl
        push hl
        pop iy
        push af
        call cell_addr
        pop af
        ld c,a
_next:
        ld a,(iy+0)
        inc iy
        or a
        jr z,_end
        call put_char
        jr _next
_end:
        push iy
        pop hl
        ret

; HL = text records ending in 0xFF.
print_list:
        ld a,(hl)
        cp 0xFF
        ret z
        call print_text
        jr print_list

; Prints the BCD number at IY as digits without leading zeros: B = row,
; C = column of the first digit, A = colour, and (bcd_bytes) = the number
; of bytes, two digits each.
print_bcd:
        push af
        call cell_addr
        pop af
        ld c,a
        ld a,(bcd_bytes)
        ld b,a
        xor a
        ld (lead),a
_byte:
        ld a,(iy+0)
        rrca
        rrca
        rrca
        rrca
        call _digit
        ld a,(iy+0)
        call _digit
        inc iy
        djnz _byte
        ld a,(lead)
        or a
        ret nz
        or a                    ; a zero still shows its last digit
        sbc hl,de
        ld a,'0'
        jp put_char
_digit:
        and 0x0F
        jr nz,_nonzero
        ld a,(lead)
        or a
        ld a,' '
        jp z,put_char           ; still a leading zero
        ld a,'0'
        jp put_char
_nonzero:
        add a,'0'
        push af
        ld a,1
        ld (lead),a
        pop af
        jp put_char

; The score lines at the top, in both attract mode and play.
draw_scores:
        ld hl,score_texts
        call print_list
        call draw_score_digits
        jr draw_high_score

; The score, after points were added. A score beyond the high score becomes
; it at once, so the best score shows while it is being made; the high
; score is printed again only then.
draw_score_digits:
        ld iy,score
        ld b,1
        ld c,1
        call print_six
        ld hl,score
        ld de,hiscore
        ld b,3
_compare:
        ld a,(de)
        cp (hl)
        jr c,_better
        ret nz
        inc hl
        inc de
        djnz _compare
        ret
_better:
        ld hl,score
        ld de,hiscore
        ld bc,3
        ldir
draw_high_score:
        ld iy,hiscore
        ld b,1
        ld c,11
; The six digits of the score at IY: B = row, C = column.
print_six:
        ld a,3
        ld (bcd_bytes),a
        ld a,COLOUR_TEXT
        jp print_bcd

; "CREDIT n" in the bottom row.
draw_credits:
        ld hl,credit_text
        call print_text
        ld b,35
        ld c,9
        call cell_addr
        ld a,(credits)
        add a,'0'
        ld c,COLOUR_TEXT
        jp put_char

; "LEVEL n" at the right of the bottom row, during a game.
draw_level:
        ld hl,level_text
        call print_text
        ld iy,level_shown
        ld b,35
        ld c,24
        ld a,1
        ld (bcd_bytes),a
        ld a,COLOUR_TEXT
        jp print_bcd

; One icon per life in reserve, in the row above the credits.
draw_lives:
        ld b,34
        ld c,2
        call cell_addr
        ld a,(lives)
        dec a
        ld b,a
        ld c,COLOUR_KUV
        ld a,5                  ; icons there is room for
_icon:
        push af
        ld a,b
        or a
        ld a,TILE_LIFE
        jr nz,_have
        ld a,TILE_BLANK
        inc b                   ; stays 0
_have:
        dec b
        call put_char
        pop af
        dec a
        jr nz,_icon
        ret

; IX = portrait records (row, column, first tile, colour), ending in 0xFF:
; each puts the four tiles of a portrait, two by two.
draw_portraits:
        ld a,(ix+0)
        cp 0xFF
        ret z
        ld b,a
        ld c,(ix+1)
        call cell_addr
        ld c,(ix+3)
        ld a,(ix+2)
        call _pair              ; the top two
        ld b,(ix+0)
        inc b
        ld c,(ix+1)
        call cell_addr
        ld c,(ix+3)
        ld a,(ix+2)
        add a,2
        call _pair              ; the bottom two
        ld de,4
        add ix,de
        jr draw_portraits
_pair:
        call put_char
        inc a
        jp put_char
