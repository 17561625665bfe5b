# Finds pasmo, the Z80 assembler that builds the bundled game. A build
# without it cannot make the ROM set, so it stops here with the remedy.
find_program(KUV_PASMO NAMES pasmo DOC "The pasmo Z80 assembler (Debian package pasmo)")
if(NOT KUV_PASMO OR NOT EXISTS "${KUV_PASMO}")
  message(FATAL_ERROR
    "The Z80 assembler pasmo was not found (KUV_PASMO is \"${KUV_PASMO}\"). "
    "It assembles the bundled game: install the Debian package \"pasmo\" "
    "(scripts/deps.sh does), or set KUV_PASMO to the assembler's path.")
endif()
