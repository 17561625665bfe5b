; Work RAM. Everything starts at 0: the start-up code clears it.

frame           equ 0x4C00      ; counts vertical blanks
rng             equ 0x4C01      ; pseudo-random state
state           equ 0x4C02      ; what the game is doing (STATE_...)
timer           equ 0x4C03      ; 2 bytes: frames spent in the current state
credits         equ 0x4C05      ; 0-9
coin_queue      equ 0x4C06      ; coins the counter has still to count
coin_timer      equ 0x4C07      ; the counter's pulse: on for 4 frames, off for 4
in0_held        equ 0x4C08      ; IN0 bits pressed now (1 = pressed)
in0_new         equ 0x4C09      ; IN0 bits pressed since the last frame
in1_held        equ 0x4C0A
in1_new         equ 0x4C0B
score           equ 0x4C0C      ; 3 bytes BCD, most significant first
hiscore         equ 0x4C0F      ; 3 bytes BCD; kept for as long as the board runs
lives           equ 0x4C12      ; the life in play and those in reserve
dots_left       equ 0x4C13      ; 2 bytes: bits and power chips still in the maze
flip            equ 0x4C15      ; copied to the flip-screen latch every frame
want_dir        equ 0x4C16      ; the direction the player last asked for
level           equ 0x4C17      ; the level in play, from 0
level_shown     equ 0x4C18      ; the same from 1, in BCD, for the bottom line
phase           equ 0x4C19      ; the step of the bugs' schedule: even = to the corners
phase_timer     equ 0x4C1A      ; 2 bytes: frames left of it; 0 for the last, which lasts
power_timer     equ 0x4C1C      ; 2 bytes: frames left of the turned chase, 0 when none
catches         equ 0x4C1E      ; bugs caught since the last power chip
freeze          equ 0x4C1F      ; frames the play stands still after a catch
caught_bug      equ 0x4C20      ; the low byte of the address of the bug caught then
extra_given     equ 0x4C21      ; 1 once the extra life of a game is given
bonus_timer     equ 0x4C22      ; 2 bytes: frames the bonus item stays, 0 when none shows
points_timer    equ 0x4C24      ; frames the points of an eaten bonus item stay
parade_x        equ 0x4C25      ; attract-mode parade position
parade_dir      equ 0x4C26
try_dir         equ 0x4C27      ; a bug's route finding scratch
best_dir        equ 0x4C28
best_dist       equ 0x4C29
dist_tmp        equ 0x4C2A
cell_ptr        equ 0x4C2B      ; 2 bytes
wall_limit      equ 0x4C2D      ; the lowest tile a bug may not pass (TILE_DOOR or TILE_WALL)
lead            equ 0x4C2E      ; number printing: a non-zero digit was printed
job_list        equ 0x4C2F      ; 2 bytes: the screen job being done, 0 when none
job_done        equ 0x4C31      ; 2 bytes: the bytes of it done so far
points_tmp      equ 0x4C33      ; 3 bytes: points to add, BCD
anim            equ 0x4C36      ; the step of the walking pictures this frame
bcd_bytes       equ 0x4C37      ; number printing: the bytes of the number
prompt_shown    equ 0x4C38      ; 2 bytes: the attract prompt on the screen, 0 when none
kuv_cell        equ 0x4C3A      ; 2 bytes: KUV's cell this frame, column then row (as BC)

shadow          equ 0x4C40      ; 8 sprites x (x, y, code << 2 | flip, colour), sent each blank
SHADOW_SIZE     equ 4
SPRITE_BONUS    equ 5           ; the bonus item and its points

actors          equ 0x4C60      ; KUV, the player, then the four bugs
ACTOR_SIZE      equ 16
CHASERS         equ 4
A_X             equ 0           ; left edge of the sprite, screen pixels
A_Y             equ 1           ; top edge of the sprite
A_DIR           equ 2           ; 0 up, 1 left, 2 right, 3 down (the arrow bit numbers)
A_MOVING        equ 3           ; 0 while a wall blocks the way
A_COLOUR        equ 4           ; colour set; 0 hides the sprite
A_CORNER_ROW    equ 5           ; the corner a bug heads for in its corner time
A_CORNER_COL    equ 6
A_KIND          equ 7           ; how a bug picks its target (KIND_...)
A_MODE          equ 8           ; where a bug is: MODE_...
A_FRAC          equ 9           ; sixteenths of a pixel moved towards the next
A_TARGET_ROW    equ 10          ; the cell a bug headed for at its last turn
A_TARGET_COL    equ 11
A_TURNED        equ 12          ; 1 while a power chip has turned the bug over
A_WAIT          equ 13          ; frames a bug waits in the nest

snd_channels    equ 0x4CB0      ; 3 voices x CH_SIZE: what the sound driver plays
