; The board as the program sees it.

VIDEO_RAM       equ 0x4000      ; tile numbers, 1 KB
COLOUR_RAM      equ 0x4400      ; colour sets of the tiles, laid out like video RAM
WORK_RAM        equ 0x4800
STACK_TOP       equ 0x4FF0      ; the stack grows down from just below the sprite registers
SPRITE_ATTR     equ 0x4FF0      ; 8 x (code << 2 | flip, colour)

IN0             equ 0x5000      ; read: joystick and coin, active low
IN1             equ 0x5040      ; read: start buttons, active low
DIP_SWITCHES    equ 0x5080      ; read: the operator's settings

LATCH_IRQ       equ 0x5000      ; write: 1 lets the vertical blank interrupt through
LATCH_SOUND     equ 0x5001      ; write: 1 turns the sound generator on
LATCH_FLIP      equ 0x5003      ; write: 1 turns the tile layer upside down
LATCH_COINS     equ 0x5006      ; write: 1 lets the coin switch through (coin lockout when 0)
LATCH_COUNTER   equ 0x5007      ; write: the coin counter advances on a 0 to 1 change

SOUND_REGS      equ 0x5040      ; write: 32 sound generator registers
SPRITE_POS      equ 0x5060      ; write: 8 x (239 - x, 273 - y); sprites 0-2 use 238 - x

; Sound generator registers of the three voices.
V0_WAVE         equ 0x5045
V0_FREQ         equ 0x5050      ; five nibbles, lowest first
V0_VOLUME       equ 0x5055
V1_WAVE         equ 0x504A
V1_FREQ         equ 0x5056      ; four nibbles (frequency bits 4-19)
V1_VOLUME       equ 0x505A
V2_WAVE         equ 0x504F
V2_FREQ         equ 0x505B      ; four nibbles (frequency bits 4-19)
V2_VOLUME       equ 0x505F

; Input bits (1 in the pressed mask that read_inputs builds). The arrows,
; IN0 bits 0-3 (up, left, right, down), double as direction numbers.
IN0_COIN        equ 7
IN1_START       equ 5
