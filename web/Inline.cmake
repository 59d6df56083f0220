# Puts the page's first script (the layout and the first picture, with the carried table in it), the
# program's packed wasm (PackWasm.py), its loader (load.js), its script and its icon into the page
# template, so the page is one file that opens from disk.
# Called as: cmake -DTEMPLATE=<index.html> -DEARLY=<early.js> -DFIRST_TABLE=<first-table.json>
#            -DWASM=<packed.txt> -DLOADER=<load.js> -DSCRIPT=<program.js> -DICON=<icon.png.b64>
#            -DOUTPUT=<site/index.html> -P Inline.cmake
# Replaces `marker` in the variable named `text_var` with `replacement`; `where` must hold the marker.
function(replace_marker text_var marker replacement where)
  string(FIND "${${text_var}}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${where} has no ${marker}")
  endif()
  string(REPLACE "${marker}" "${replacement}" replaced "${${text_var}}")
  set(${text_var} "${replaced}" PARENT_SCOPE)
endfunction()

file(READ "${TEMPLATE}" page)
file(READ "${LOADER}" LOADER_text)
file(READ "${EARLY}" EARLY_text)
file(READ "${FIRST_TABLE}" first_table)
string(STRIP "${first_table}" first_table)
replace_marker(EARLY_text "/* the first table */ null" "${first_table}" "${EARLY}")
file(READ "${SCRIPT}" SCRIPT_text)
file(READ "${WASM}" wasm)
if(NOT wasm MATCHES "^[A-Za-z0-9+/=]+$")
  message(FATAL_ERROR "${WASM} is not base64")
endif()

# The icon (a PNG in base64, PackIcon.py) as a data: address in the favicon's href.
file(READ "${ICON}" icon)
if(NOT icon MATCHES "^[A-Za-z0-9+/=]+$")
  message(FATAL_ERROR "${ICON} is not base64")
endif()
replace_marker(page "<link rel=\"icon\" type=\"image/png\" sizes=\"64x64\" href=\"tabelul-periodic.png\">"
               "<link rel=\"icon\" type=\"image/png\" sizes=\"64x64\" href=\"data:image/png;base64,${icon}\">" "${TEMPLATE}")

# "</script" inside a script would end the element early, and "<!--" would change how the rest is
# parsed.
foreach(bad "</script" "<!--")
  foreach(file EARLY LOADER SCRIPT)
    string(FIND "${${file}_text}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${${file}} contains ${bad} and cannot be inlined")
    endif()
  endforeach()
endforeach()
# In the order they are needed: the layout and the first picture, the wasm and the program's script
# (their types keep browsers from running them while the page is read), the loader that starts
# compiling the wasm and runs the program's script once the first picture is shown.
replace_marker(page "<!-- program -->"
  "<script>\n${EARLY_text}</script>\n<script type=\"application/octet-stream\" id=\"program-wasm\">${wasm}</script>\n<script type=\"text/plain\" id=\"program-js\">\n${SCRIPT_text}\n</script>\n<script>\n${LOADER_text}</script>"
  "${TEMPLATE}")
file(WRITE "${OUTPUT}" "${page}")
