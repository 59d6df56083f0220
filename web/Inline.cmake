# Puts the program's script into the page template, so the page is one file that opens from disk.
# Called as: cmake -DTEMPLATE=<index.html> -DSCRIPT=<program.js> -DOUTPUT=<site/index.html> -P Inline.cmake
file(READ "${TEMPLATE}" page)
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
