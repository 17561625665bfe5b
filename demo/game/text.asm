; Text records: row, column, colour set, characters, 0. The colour sets are
; named in the palette file (art/palette.txt).

score_texts:
        db 0, 1, COLOUR_TEXT, "SCORE", 0
        db 0, 11, COLOUR_TEXT, "HIGH SCORE", 0
        db 0xFF

; The title and the cast, each beside a portrait (cast_portraits).
title_texts:
        db 4, 10, COLOUR_TITLE, "KUV MAZE", 0
        db 6, 7, COLOUR_TEXT, "NAME   CHARACTER", 0
        db 0xFF
cast_texts:
        db 8, 7, COLOUR_KUV_TEXT, "KUV    THE ROBOT", 0
        db 10, 7, COLOUR_MITE_TEXT, "MITE   THE HUNTER", 0
        db 12, 7, COLOUR_GNAT_TEXT, "GNAT   THE AMBUSHER", 0
        db 0xFF
cast_texts_2:
        db 14, 7, COLOUR_TICK_TEXT, "TICK   THE SKULKER", 0
        db 16, 7, COLOUR_FLEA_TEXT, "FLEA   THE WANDERER", 0
        db 0xFF
points_texts:
        db 18, 9, COLOUR_BIT, TILE_DOT, 0
        db 18, 11, COLOUR_TEXT, "10 PTS", 0
        db 20, 9, COLOUR_BIT, TILE_PELLET, 0
        db 20, 11, COLOUR_TEXT, "50 PTS", 0
        db 22, 8, COLOUR_TEXT, "200 400 800 1600", 0
        db 0xFF
footer_texts:
        db 31, 4, COLOUR_TICK_TEXT, "ARROWS STEER THE ROBOT", 0
        db 33, 6, COLOUR_TEXT, "KUVPAC DEMO SET", 0
        db 0xFF

; row, column, first tile, colour
cast_portraits:
        db 7, 4, TILE_PORTRAIT_KUV, COLOUR_KUV
        db 9, 4, TILE_PORTRAIT_BUG, COLOUR_MITE
        db 11, 4, TILE_PORTRAIT_BUG, COLOUR_GNAT
        db 13, 4, TILE_PORTRAIT_BUG, COLOUR_TICK
        db 15, 4, TILE_PORTRAIT_BUG, COLOUR_FLEA
        db 21, 5, TILE_PORTRAIT_TURNED, COLOUR_TURNED
        db 0xFF

coin_prompt:
        db 24, 1, COLOUR_TEXT, "PUSH SPACE TO INSERT COIN", 0
start_prompt:
        db 24, 1, COLOUR_TEXT, "  PRESS ESCAPE TO START  ", 0
blank_prompt:
        db 24, 1, COLOUR_TEXT, "                         ", 0

credit_text:
        db 35, 2, COLOUR_TEXT, "CREDIT", 0
level_text:
        db 35, 18, COLOUR_TEXT, "LEVEL", 0

; Inside the bugs' nest in the middle of the maze.
ready_text:
        db 14, 11, COLOUR_TITLE, "READY", 0
        db 0xFF
ready_clear:
        db 14, 11, COLOUR_TEXT, "     ", 0
clear_text:
        db 14, 11, COLOUR_TITLE, "CLEAR", 0
over_texts:
        db 13, 11, COLOUR_RED_TEXT, "GAME", 0
        db 15, 11, COLOUR_RED_TEXT, "OVER", 0
        db 0xFF
