# Puts the program's packed wasm (PackWasm.py), its loader (load.js) and its script into the page
# template, so the page is one file that opens from disk.
# Called as: cmake -DTEMPLATE=<index.html> -DWASM=<packed.txt> -DLOADER=<load.js> -DSCRIPT=<program.js>
#            -DOUTPUT=<site/index.html> -P Inline.cmake
file(READ "${TEMPLATE}" page)
file(READ "${LOADER}" LOADER_text)
file(READ "${SCRIPT}" SCRIPT_text)
file(READ "${WASM}" wasm)
if(NOT wasm MATCHES "^[A-Za-z0-9+/=]+$")
  message(FATAL_ERROR "${WASM} is not base64")
endif()
# "</script" inside a script would end the element early, and "<!--" would change how the rest is
# parsed.
foreach(bad "</script" "<!--")
  foreach(file LOADER SCRIPT)
    string(FIND "${${file}_text}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${${file}} contains ${bad} and cannot be inlined")
    endif()
  endforeach()
endforeach()
string(FIND "${page}" "<!-- program -->" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no <!-- program --> marker")
endif()
# In the order they are needed: the wasm (its type keeps browsers from running it), the loader that
# starts compiling it, the program.
string(REPLACE "<!-- program -->"
       "<script type=\"application/octet-stream\" id=\"program-wasm\">${wasm}</script>\n<script>\n${LOADER_text}</script>\n<script>\n${SCRIPT_text}\n</script>"
       page "${page}")
file(WRITE "${OUTPUT}" "${page}")
