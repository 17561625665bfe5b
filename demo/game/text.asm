; Text records: row, column, colour set, characters, 0. Colour sets come
; from the palette file: 1 white, 3 dot, 9 yellow, 10-14 red, pink, cyan,
; orange and green.

score_texts:
        db 0, 1, 1, "SCORE", 0
        db 0, 11, 1, "HIGH SCORE", 0
        db 0xFF

title_texts:
        db 4, 10, 9, "KUV MAZE", 0
        db 7, 4, 1, "CHASER   CHARACTER", 0
        db 9, 4, 10, "ZIP      THE RUSHER", 0
        db 11, 4, 11, "ZAP      THE TRAPPER", 0
        db 13, 4, 12, "ZOP      THE DRIFTER", 0
        db 15, 4, 13, "ZUP      THE SHY ONE", 0
        db 18, 9, 3, TILE_DOT, 0
        db 18, 11, 1, "10 PTS", 0
        db 20, 9, 3, TILE_PELLET, 0
        db 20, 11, 1, "50 PTS", 0
        db 31, 3, 14, "ARROWS STEER THE PLAYER", 0
        db 33, 6, 1, "KUVPAC DEMO SET", 0
        db 0xFF

coin_prompt:
        db 24, 1, 1, "PUSH SPACE TO INSERT COIN", 0
start_prompt:
        db 24, 1, 1, "  PRESS ESCAPE TO START  ", 0
blank_prompt:
        db 24, 1, 1, "                         ", 0

credit_text:
        db 35, 2, 1, "CREDIT", 0

; Inside the chasers' hollow block in the middle of the maze.
ready_text:
        db 14, 11, 9, "READY", 0
ready_clear:
        db 14, 11, 1, "     ", 0
clear_text:
        db 14, 11, 9, "CLEAR", 0
over_texts:
        db 13, 11, 10, "GAME", 0
        db 15, 11, 10, "OVER", 0
        db 0xFF
