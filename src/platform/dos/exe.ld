/* An MZ .EXE for real mode, header included, straight from ld.
 *
 * Memory, in paragraphs from the load segment:
 *   code segment (CS)          .text: start-up, interrupt entries, all code
 *   data segment (DS=ES=SS)    .rodata .data, then .bss, the stack at the top of its 64 KiB
 *   far segments (DS+1000h on)  .far: large buffers reached through an explicit segment
 * DOS adds the load segment to CS and SS itself, so no relocation entries are needed. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(vuv_start)

HeaderBytes = 32;
StackTop = 0xFFFC;
StackBytes = 0x800;

SECTIONS
{
  .header 0 : AT(0) {
    SHORT(0x5A4D)                      /* 'MZ' */
    SHORT(FileBytes % 512)             /* bytes in the last page */
    SHORT((FileBytes + 511) / 512)     /* pages of 512 bytes */
    SHORT(0)                           /* relocation entries */
    SHORT(HeaderBytes / 16)            /* header paragraphs */
    SHORT(ExtraParagraphs)             /* minalloc: bss, stack and far buffers */
    SHORT(ExtraParagraphs)             /* maxalloc: no more, so DOS keeps the rest free */
    SHORT(DataParagraph)               /* SS */
    SHORT(StackTop)                    /* SP */
    SHORT(0)                           /* checksum */
    SHORT(vuv_start)                   /* IP */
    SHORT(0)                           /* CS */
    SHORT(0x1C)                        /* relocation table offset */
    SHORT(0)                           /* overlay */
    LONG(0)
  }

  .text 0 : AT(HeaderBytes) {
    KEEP(*(.text.vuv_start))
    *(.text .text.*)
  }
  DataParagraph = (SIZEOF(.text) + 15) / 16;

  .data 0 : AT(HeaderBytes + DataParagraph * 16) {
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
  }
  DataBytes = SIZEOF(.data);

  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors are never run: construct the object at start-up")

  .bss (NOLOAD) : {
    BssStart = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    BssEnd = .;
  }
  ASSERT(BssEnd <= StackTop - StackBytes, "data, bss and the stack do not fit the data segment")

  /* Addresses from 10000h: the far buffers follow the data segment's 64 KiB, so an address
     shifted right by 4 is its paragraph counted from DS. */
  .far 0x10000 (NOLOAD) : {
    *(.far .far.*)
    . = ALIGN(16);
  }

  FileBytes = HeaderBytes + DataParagraph * 16 + DataBytes;
  ExtraParagraphs = (0x10000 - DataBytes + 15) / 16 + SIZEOF(.far) / 16;

  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors*) }
}
