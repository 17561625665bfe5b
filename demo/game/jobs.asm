; Screen jobs. A new screen (the title, a fresh maze, a cleared maze's
; flash) rewrites two kilobytes of video and colour RAM, far more than one
; vertical blank should spend on it; so the change is a list of jobs, and
; every frame does one slice of it: at most JOB_SLICE bytes of a fill or a
; copy, one list of text records, or one call. The frame's other work goes
; on meanwhile, and the screen builds up over a few frames, as on a real
; board.
;
; A job record is seven bytes: the kind, then three words.
;   JOB_FILL  destination, count, value     fill count bytes with value
;   JOB_COPY  destination, count, source    copy count bytes
;   JOB_TEXT  text records                  print_list of them
;   JOB_CALL  routine                       call it
; A record of kind JOB_END ends the list.

JOB_END         equ 0
JOB_FILL        equ 1
JOB_COPY        equ 2
JOB_TEXT        equ 3
JOB_CALL        equ 4
JOB_SIZE        equ 7
JOB_SLICE       equ 320         ; 6.7K T-states of LDIR

job_fill macro destination, count, value
        db JOB_FILL
        dw destination, count, value
        endm
job_copy macro destination, count, source
        db JOB_COPY
        dw destination, count, source
        endm
job_text macro records
        db JOB_TEXT
        dw records, 0, 0
        endm
job_call macro routine
        db JOB_CALL
        dw routine, 0, 0
        endm
job_end macro
        db JOB_END
        endm

; HL = a job list: it replaces whatever list was being done.
start_jobs:
        ld (job_list),hl
        ld hl,0
        ld (job_done),hl
        ret

; Z when no job is left to do.
jobs_done:
        ld hl,(job_list)
        ld a,h
        or l
        ret

; The whole job list at once, where time does not matter: before the
; vertical blank interrupt is on.
finish_jobs:
        call run_jobs
        call jobs_done
        jr nz,finish_jobs
        ret

; One slice of the current jobs, once per frame.
run_jobs:
        call jobs_done
        ret z
        push hl
        pop iy
        ld a,(iy+0)
        cp JOB_END
        jp z,_finished
        cp JOB_TEXT
        jp z,_text
        cp JOB_CALL
        jp z,_call
        ; a fill or a copy: the next slice of count - done bytes
        ld e,(iy+3)
        ld d,(iy+4)             ; count
        ld hl,(job_done)
        ex de,hl
        or a
        sbc hl,de               ; HL = the bytes left
        ld bc,JOB_SLICE
        push hl
        sbc hl,bc
        pop hl
        jr c,_short
        ld h,b
        ld l,c
_short:
        ld b,h
        ld c,l                  ; BC = this slice
        ld l,(iy+1)
        ld h,(iy+2)
        add hl,de               ; HL = destination + done
        ex de,hl                ; DE = where the slice goes, HL = done
        add hl,bc
        ld (job_done),hl
        cp JOB_COPY
        jr z,_copy
        ld a,(iy+5)
        ld (de),a               ; a fill copies its first byte along
        ld h,d
        ld l,e
        inc de
        dec bc
        ld a,b
        or c
        jr z,_sliced
        ldir
        jr _sliced
_copy:
        ld l,(iy+5)
        ld h,(iy+6)
        push de
        ld de,(job_done)
        add hl,de
        or a
        sbc hl,bc               ; HL = source + the bytes done before this slice
        pop de
        ldir
_sliced:
        ld l,(iy+3)
        ld h,(iy+4)
        ld de,(job_done)
        or a
        sbc hl,de
        ret nz                  ; more of this job next frame
        jr _next
_text:
        ld l,(iy+1)
        ld h,(iy+2)
        push iy
        call print_list
        pop iy
        jr _next
_call:
        ld l,(iy+1)
        ld h,(iy+2)
        push iy
        call _jump
        pop iy
_next:
        ld de,JOB_SIZE
        add iy,de
        push iy
        pop hl
        jp start_jobs
_finished:
        ld hl,0
        ld (job_list),hl
        ret
_jump:
        jp (hl)
