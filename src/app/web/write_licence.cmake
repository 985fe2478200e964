# Writes the page's licence file: the notice, the project's licence, the LGPL-2.1's full text.
file(READ ${NOTICE} notice)
file(READ ${PROJECT_LICENCE} project_licence)
file(READ ${LGPL} lgpl)
file(WRITE ${OUTPUT} "${notice}
================================================================================
The intro (MIT)
================================================================================

${project_licence}
================================================================================
GNU Lesser General Public License, version 2.1 (the OPL2 emulator in tune.wasm)
================================================================================

${lgpl}")
