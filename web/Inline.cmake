# Puts the program's script and icon into the page template, so the page is one file that opens from
# disk. Called as:
# cmake -DTEMPLATE=<index.html> -DSCRIPT=<program.js> -DICON=<icon.svg> -DOUTPUT=<site/index.html> -P Inline.cmake
file(READ "${TEMPLATE}" page)

# The icon as a data: address in the favicon's href: percent-encode what would end the attribute or
# the address, and line breaks ("%" first, so the escapes it adds stay as they are).
file(READ "${ICON}" icon)
foreach(pair "%;%25" "#;%23" "\";%22" "<;%3C" ">;%3E" "&;%26" "\n;%0A" "\r;%0D")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(REPLACE "${from}" "${to}" icon "${icon}")
endforeach()
set(icon_link "<link rel=\"icon\" type=\"image/svg+xml\" href=\"tabelul-periodic.svg\">")
string(FIND "${page}" "${icon_link}" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no ${icon_link}")
endif()
string(REPLACE "href=\"tabelul-periodic.svg\"" "href=\"data:image/svg+xml,${icon}\"" page "${page}")
file(READ "${SCRIPT}" script)
# "</script" inside the script would end the element early, and "<!--" would change how the rest is
# parsed.
foreach(bad "</script" "<!--")
  string(FIND "${script}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} contains ${bad} and cannot be inlined")
  endif()
endforeach()
string(FIND "${page}" "<!-- program -->" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no <!-- program --> marker")
endif()
string(REPLACE "<!-- program -->" "<script>\n${script}\n</script>" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
