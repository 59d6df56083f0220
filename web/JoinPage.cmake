# Joins the page's script parts (web/page/*.js, each one concern) into the one function that runs in
# the program's script before the program starts (emscripten's --pre-js): the parts share its scope.
# Called as: cmake -DPARTS=<a.js,b.js,...> -DOUTPUT=<pre.js> -P JoinPage.cmake
string(REPLACE "," ";" PARTS "${PARTS}")
set(joined "(function() {\n  \"use strict\";\n")
foreach(part IN LISTS PARTS)
  file(READ "${part}" text)
  string(APPEND joined "\n${text}")
endforeach()
string(APPEND joined "})();\n")
# Written only when it changed, so the program is not linked again for nothing.
file(WRITE "${OUTPUT}.new" "${joined}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
