// Start-up and interrupt entries. DOS starts the .EXE with CS:IP and SS:SP from its header and
// the PSP's segment in DS and ES.

#include <cstdint>

#include "platform/dos/interrupts.hpp"

extern "C" int vuv_main();

std::uint16_t vuv_psp_segment;

// The interrupt stack; no two entries ever run at once, since none turns interrupts on.
extern "C" {
alignas(4) std::uint8_t vuv_interrupt_stack[1024];
}

asm(R"(
    .section .text.vuv_start,"ax",@progbits
    .globl vuv_start
vuv_start:
    cli
    movw %ds, %bx
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %cs:vuv_data_segment
    movl $StackTop, %esp
    sti
    cld
    movl $BssStart, %edi
    movl $BssEnd, %ecx
    subl %edi, %ecx
    xorl %eax, %eax
    rep stosb
    movw %bx, vuv_psp_segment
    calll vuv_main
    movb $0x4C, %ah
    int $0x21

    .text
vuv_data_segment:  .word 0
vuv_saved_ss:      .word 0
vuv_saved_esp:     .long 0
    .globl vuv_previous_timer
vuv_previous_timer: .long 0

    .macro VUV_ENTER routine
    pushw %ds
    pushw %es
    pushw %gs
    pushal
    movw %cs:vuv_data_segment, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ss, %cs:vuv_saved_ss
    movl %esp, %cs:vuv_saved_esp
    movw %ax, %ss
    movl $vuv_interrupt_stack+1024, %esp
    cld
    calll \routine
    movw %cs:vuv_saved_ss, %ss
    movl %cs:vuv_saved_esp, %esp
    popal
    popw %gs
    popw %es
    popw %ds
    .endm

    .globl vuv_key_entry
vuv_key_entry:
    VUV_ENTER vuv_key_interrupt
    iretw

    .globl vuv_timer_entry
vuv_timer_entry:
    VUV_ENTER vuv_timer_interrupt
    ljmpw *%cs:vuv_previous_timer

    .globl vuv_break_entry
vuv_break_entry:
    iretw

    .globl vuv_critical_entry
vuv_critical_entry:
    movb $3, %al
    iretw
)");

namespace vuv::dos {

void SetPreviousTimer(FarPointer routine) {
    const std::uint32_t both = routine.Offset | (std::uint32_t{routine.Segment} << 16);
    asm volatile("movl %0, %%cs:vuv_previous_timer" : : "r"(both) : "memory");
}

}  // namespace vuv::dos
