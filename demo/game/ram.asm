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
hiscore         equ 0x4C0F      ; 3 bytes BCD
lives           equ 0x4C12
dots_left       equ 0x4C13      ; 2 bytes
flip            equ 0x4C15      ; copied to the flip-screen latch every frame
want_dir        equ 0x4C16      ; the direction the player last asked for
chase_timer     equ 0x4C17      ; 2 bytes: frames of play since the last start
parade_x        equ 0x4C1C      ; attract-mode parade position
parade_dir      equ 0x4C1D
try_dir         equ 0x4C1E      ; chaser route finding scratch
best_dir        equ 0x4C1F
best_dist       equ 0x4C20
dist_tmp        equ 0x4C21
cell_ptr        equ 0x4C22      ; 2 bytes
lead            equ 0x4C24      ; number printing: a non-zero digit was printed

shadow          equ 0x4C40      ; 8 sprites x (x, y, code << 2 | flip, colour), sent each blank
SHADOW_SIZE     equ 4

actors          equ 0x4C60      ; the player, then the four chasers
ACTOR_SIZE      equ 8
CHASERS         equ 4
A_X             equ 0           ; left edge of the sprite, screen pixels
A_Y             equ 1           ; top edge of the sprite
A_DIR           equ 2           ; 0 up, 1 left, 2 right, 3 down (the arrow bit numbers)
A_MOVING        equ 3           ; 0 while a wall blocks the way
A_COLOUR        equ 4           ; colour set; 0 hides the sprite
A_HOME_ROW      equ 5           ; the corner a chaser heads for while scattering
A_HOME_COL      equ 6
A_KIND          equ 7           ; how a chaser picks its target (KIND_...)

snd_channels    equ 0x4C90      ; 3 voices x CH_SIZE: what the sound driver plays
