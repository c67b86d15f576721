# Writes OUTPUT, the maskable home-screen icon, from SOURCE (icon.svg): the same
# picture without its rounded tile, drawn at 78 % in the middle of a full-bleed
# sky and grass, so that a launcher's circle or squircle cuts only the edges.
# The car and the garage stay inside the middle 80 % circle every mask keeps.
#
#   cmake -DSOURCE=icon.svg -DOUTPUT=icon-maskable.svg -P write_maskable_icon.cmake
set(marker "<g clip-path=\"url(#tile)\">")
file(READ "${SOURCE}" svg)
string(FIND "${svg}" "${marker}" start)
string(FIND "${svg}" "</g>" end REVERSE)
if(start EQUAL -1 OR end EQUAL -1 OR end LESS start)
  message(FATAL_ERROR "${SOURCE}: no picture inside the tile's clip")
endif()
string(LENGTH "${marker}" marker_length)
math(EXPR start "${start} + ${marker_length}")
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${svg}" ${start} ${length} picture)
# Its sky and grass are drawn full-bleed instead (scaled about the middle, the
# grass begins at 362): scaled, their edges would show as seams.
foreach(ground "<rect width=\"512\" height=\"512\" fill=\"#BFE8FA\"/>"
               "<rect y=\"392\" width=\"512\" height=\"120\" fill=\"#5DC255\"/>")
  string(FIND "${picture}" "${ground}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE}: the sky or the grass is not drawn as this script knows: ${ground}")
  endif()
  string(REPLACE "${ground}" "" picture "${picture}")
endforeach()
file(WRITE "${OUTPUT}" "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">
  <rect width=\"512\" height=\"512\" fill=\"#BFE8FA\"/>
  <rect y=\"362\" width=\"512\" height=\"150\" fill=\"#5DC255\"/>
  <g transform=\"translate(256 256) scale(0.78) translate(-256 -256)\">${picture}</g>
</svg>
")
