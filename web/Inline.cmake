# Puts the program's script and its packed wasm (PackWasm.py) into the page template, so the page is one
# file that opens from disk.
# Called as: cmake -DTEMPLATE=<index.html> -DSCRIPT=<program.js> -DWASM=<packed.txt> -DOUTPUT=<site/index.html>
#            -P Inline.cmake
file(READ "${TEMPLATE}" page)
file(READ "${SCRIPT}" script)
file(READ "${WASM}" wasm)
if(NOT wasm MATCHES "^[A-Za-z0-9+/=]+$")
  message(FATAL_ERROR "${WASM} is not base64")
endif()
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
# The wasm comes first: the script reads it as it starts. Its type keeps browsers from running it.
string(REPLACE "<!-- program -->"
       "<script type=\"application/octet-stream\" id=\"program-wasm\">${wasm}</script>\n<script>\n${script}\n</script>"
       page "${page}")
file(WRITE "${OUTPUT}" "${page}")
