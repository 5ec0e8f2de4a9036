# Run by `cmake --install`: writes the desktop entry with the installed
# program's absolute path. Exec holds it in double quotes with `"`, the
# backtick, `$` and `\` escaped and `%` doubled; then, like every string
# value of the format, `\` is escaped once more. No shell reads it.
set(program "${CMAKE_INSTALL_PREFIX}/${VELORIN_BINDIR}/velorin")
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(quoted "\"${quoted}\"")
string(REPLACE "\\" "\\\\" exec "${quoted}")
string(REPLACE "\\" "\\\\" tryexec "${program}")

file(READ "${VELORIN_DESKTOP_TEMPLATE}" entry)
string(REPLACE "Exec=velorin" "Exec=${exec}" entry "${entry}")
string(REPLACE "TryExec=velorin" "TryExec=${tryexec}" entry "${entry}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VELORIN_DATADIR}/applications/velorin.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
