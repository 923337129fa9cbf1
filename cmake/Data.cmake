# Assembles the "Data" folder the program reads, in the build tree, from the
# readable sources under data/:
#   *.ini, *.description   UTF-8 text -> UTF-16LE with byte-order mark, CR LF (ini2utf16)
#   config/strings.tsv     tab-separated table -> config/strings.xml, XML Spreadsheet 2003 (strings2xml)
#   <name>.workbook/*.tsv  one tab-separated table per sheet -> <name>.xml, XML Spreadsheet 2003
#                          (strings2xml --table), the sheets named after the files
#   *.svg                  vector drawing -> PNG of the same name, at the drawing's own size (rsvg-convert)
#   *.sheet                sprite-sheet recipe -> <name>.png or <name>_<variant>.png (sheetmaker, rsvg-convert);
#                          its drawings (*.svgt) and shared parts (*.sheetpart) are not shipped
#   *.part.svg             a drawing that the other drawings of its folder show parts of; not rendered
#   *.jpg.svg              vector drawing -> JPEG named without ".svg" (rsvg-convert, ImageMagick)
#   *.sfx, *.ogg.sfx       sound-effect recipe -> <name>.wav, or <name>.ogg (soundmaker, sox)
#   *.tune                 music written as notes -> <name>.ogg (soundmaker, sox)
#   linux/*                not part of it: the desktop's files, installed (cmake/Install.cmake)
#   everything else        copied as it is
# and renders the bitmap fonts from the system's DejaVu fonts (fontmaker):
#   fonts/regular.tkf + .png, fonts/bold.tkf + .png
# The target "data" builds it all; the program depends on it.

# Many tests read the built data set (the game's own files), and some run the
# data tools: every test waits for the data, and those that run a tool or the
# pack wait for it too. The test targets are made later in the top-level file,
# so the links are added at its end.
function(tk_data_test_dependencies)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    if(target MATCHES "^test_")
      add_dependencies(${target} data)
    endif()
  endforeach()
  foreach(pair "test_resources_FontMaker_test;fontmaker" "test_resources_PackedDataSet_test;data_packed"
               "test_tools_SheetMaker_test;sheetmaker" "test_tools_SoundMaker_test;soundmaker")
    list(GET pair 0 test_target)
    list(GET pair 1 tool_target)
    # The program that holds the test file's tests (a batch's under TK_UNITY).
    get_property(test_program GLOBAL PROPERTY tk_test_program_of_${test_target})
    if(test_program AND TARGET ${tool_target})
      add_dependencies(${test_program} ${tool_target})
    endif()
  endforeach()
endfunction()

set(TK_DATA_SOURCE_DIR ${CMAKE_SOURCE_DIR}/data)
set(TK_DATA_DIR ${CMAKE_BINARY_DIR}/Data)
set(TK_DATA_OUTPUTS)
# The renderers are also the desktop icons' (cmake/Install.cmake), made in every tree.
find_program(TK_RSVG_CONVERT rsvg-convert REQUIRED)
# ImageMagick under its versioned name: plain "convert" may be another tool.
find_program(TK_IMAGEMAGICK_CONVERT convert-im6.q16 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# Another build tree of the same sources may make the data instead: its
# "Data" folder is brought up to date there and copied here. The sanitized
# tree (scripts/test.sh --sanitize) takes it from the normal tree: its own
# tools, built with the sanitizers, would make the very same files several
# times slower, and the data would be made twice in every CI run. The tools
# are still tested in this tree, on their own fixtures and seeds.
set(TK_DATA_FROM "" CACHE PATH "A build tree of the same sources whose Data folder this tree copies instead of making its own")
if(TK_DATA_FROM)
  if(NOT EXISTS ${TK_DATA_FROM}/CMakeCache.txt)
    message(FATAL_ERROR "TK_DATA_FROM: ${TK_DATA_FROM} is not a configured build tree")
  endif()
  add_custom_target(data ALL
    COMMAND ${CMAKE_COMMAND} --build ${TK_DATA_FROM} --target data
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TK_DATA_FROM}/Data ${TK_DATA_DIR}
    COMMENT "Data: made in ${TK_DATA_FROM}, copied" VERBATIM)
  if(TARGET Palmstead)
    add_dependencies(Palmstead data)
  endif()
  # Packed anew from the copy: the packer's run is short, and the pack beside
  # this tree's program must be its own.
  set(TK_PACKED_DIR ${CMAKE_BINARY_DIR}/packed)
  add_custom_target(data_packed ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TK_PACKED_DIR}/Data
    COMMAND $<TARGET_FILE:packbuilder> ${TK_DATA_DIR} ${TK_PACKED_DIR}/Data/data.arf
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Palmstead> $<TARGET_FILE:TallowKiln> ${TK_PACKED_DIR}/
    COMMENT "Data: packed/Data/data.arf" VERBATIM)
  add_dependencies(data_packed data packbuilder Palmstead TallowKiln)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tk_data_test_dependencies)
  return()
endif()

file(GLOB_RECURSE TK_DATA_SOURCES CONFIGURE_DEPENDS RELATIVE ${TK_DATA_SOURCE_DIR} ${TK_DATA_SOURCE_DIR}/*)
foreach(rel ${TK_DATA_SOURCES})
  set(src ${TK_DATA_SOURCE_DIR}/${rel})
  get_filename_component(name ${rel} NAME)
  # Hidden files, the notes for the people who make the data and the
  # licence (installed with the documents) stay behind.
  if(name MATCHES "^\\." OR name MATCHES "\\.md$" OR rel STREQUAL "LICENSE")
    continue()
  endif()
  # The desktop's files (menu entry, icon, metainfo) are installed, not read
  # by the game (cmake/Install.cmake).
  if(rel MATCHES "^linux/")
    continue()
  endif()
  # The sheets of a workbook folder become one workbook (below).
  if(rel MATCHES "\\.workbook/")
    continue()
  endif()
  # Sprite-sheet recipes and their drawings become sheets (below), never files of their own.
  if(name MATCHES "\\.(sheet|sheetpart|svgt)$")
    continue()
  endif()
  # Sound recipes and tunes become sound files (below).
  if(name MATCHES "\\.(sfx|tune)$")
    continue()
  endif()
  get_filename_component(dir ${TK_DATA_DIR}/${rel} DIRECTORY)
  if(rel MATCHES "\\.(ini|description)$")
    set(out ${TK_DATA_DIR}/${rel})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND $<TARGET_FILE:ini2utf16> ${src} ${out}
      DEPENDS ${src} ini2utf16
      COMMENT "Data: ${rel}" VERBATIM)
  elseif(rel MATCHES "\\.tsv$")
    # A table of texts becomes the workbook of the same name.
    string(REGEX REPLACE "\\.tsv$" ".xml" xml_rel ${rel})
    set(out ${TK_DATA_DIR}/${xml_rel})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND $<TARGET_FILE:strings2xml> ${out} ${src}
      DEPENDS ${src} strings2xml
      COMMENT "Data: ${xml_rel}" VERBATIM)
  elseif(rel MATCHES "\\.part\\.svg$")
    # A drawing that the other drawings of its folder show parts of (one
    # large picture cut into tiles); not a picture of its own.
    continue()
  elseif(rel MATCHES "\\.jpg\\.svg$")
    # A drawing the game reads as a JPEG ("name.jpg.svg" becomes "name.jpg"):
    # rendered to PNG, then flattened and encoded by ImageMagick.
    string(REGEX REPLACE "\\.jpg\\.svg$" ".jpg" jpg_rel ${rel})
    set(out ${TK_DATA_DIR}/${jpg_rel})
    set(tmp_png ${CMAKE_BINARY_DIR}/data_tmp/${jpg_rel}.png)
    get_filename_component(tmp_dir ${tmp_png} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${tmp_dir}
      COMMAND ${TK_RSVG_CONVERT} --format=png --output=${tmp_png} ${src}
      COMMAND ${TK_IMAGEMAGICK_CONVERT} ${tmp_png} -background white -flatten -quality 90 ${out}
      DEPENDS ${src}
      COMMENT "Data: ${jpg_rel}" VERBATIM)
  elseif(rel MATCHES "\\.svg$")
    # Art is kept as drawings; the game reads the rendered pictures.
    string(REGEX REPLACE "\\.svg$" ".png" png_rel ${rel})
    set(out ${TK_DATA_DIR}/${png_rel})
    get_filename_component(src_dir ${src} DIRECTORY)
    file(GLOB svg_parts ${src_dir}/*.part.svg)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${TK_RSVG_CONVERT} --format=png --output=${out} ${src}
      DEPENDS ${src} ${svg_parts}
      COMMENT "Data: ${png_rel}" VERBATIM)
  else()
    set(out ${TK_DATA_DIR}/${rel})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
      DEPENDS ${src}
      COMMENT "Data: ${rel}" VERBATIM)
  endif()
  list(APPEND TK_DATA_OUTPUTS ${out})
endforeach()

# Workbooks: a folder <name>.workbook holds one tab-separated table per
# sheet (<Sheet>.tsv, the first line naming the columns); strings2xml writes
# them, in file-name order, as the workbook <name>.xml beside the folder.
set(TK_WORKBOOK_DIRS)
foreach(rel ${TK_DATA_SOURCES})
  if(rel MATCHES "^(.*\\.workbook)/[^/]+\\.tsv$")
    list(APPEND TK_WORKBOOK_DIRS ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES TK_WORKBOOK_DIRS)
foreach(book ${TK_WORKBOOK_DIRS})
  file(GLOB sheets CONFIGURE_DEPENDS ${TK_DATA_SOURCE_DIR}/${book}/*.tsv)
  list(SORT sheets)
  string(REGEX REPLACE "\\.workbook$" ".xml" xml_rel ${book})
  set(out ${TK_DATA_DIR}/${xml_rel})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND $<TARGET_FILE:strings2xml> --table ${out} ${sheets}
    DEPENDS ${sheets} strings2xml
    COMMENT "Data: ${xml_rel}" VERBATIM)
  list(APPEND TK_DATA_OUTPUTS ${out})
endforeach()

# Sprite sheets: a recipe (*.sheet) lists frames drawn by templates (*.svgt,
# SVG with {{...}} parameters) and may include shared parts (*.sheetpart);
# sheetmaker fills in each frame, renders it with rsvg-convert and lays the
# frames out in rows. <name>.sheet becomes <name>.png beside it, or
# <name>_<variant>.png for each "variant" line (unless a "select" line draws
# one variant only). The variants are read here (the build must know its
# outputs); the drawings each sheet used come back from the tool as a depfile.
function(tk_sheet_variants recipe depth out_variants out_parts)
  set(variants)
  set(selected)
  set(parts ${recipe})
  if(depth GREATER 8)
    message(FATAL_ERROR "${recipe}: includes nested too deep")
  endif()
  get_filename_component(recipe_dir ${recipe} DIRECTORY)
  file(STRINGS ${recipe} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*variant[ \t]+([A-Za-z0-9_]+)")
      list(APPEND variants ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[ \t]*select[ \t]")
      set(selected TRUE)
    elseif(line MATCHES "^[ \t]*include[ \t]+([^ \t]+)")
      set(part ${CMAKE_MATCH_1})
      if(NOT IS_ABSOLUTE ${part})
        set(part ${recipe_dir}/${part})
      endif()
      # One spelling per file: a part that recipes of several folders include
      # ("../Items/x.sheetpart") must not become two build inputs.
      get_filename_component(part ${part} ABSOLUTE)
      math(EXPR next "${depth} + 1")
      tk_sheet_variants(${part} ${next} part_variants part_parts)
      list(APPEND variants ${part_variants})
      list(APPEND parts ${part_parts})
    endif()
  endforeach()
  if(selected)
    set(variants)
  endif()
  set(${out_variants} ${variants} PARENT_SCOPE)
  set(${out_parts} ${parts} PARENT_SCOPE)
endfunction()

foreach(rel ${TK_DATA_SOURCES})
  if(NOT rel MATCHES "\\.sheet$")
    continue()
  endif()
  set(src ${TK_DATA_SOURCE_DIR}/${rel})
  get_filename_component(rel_dir ${rel} DIRECTORY)
  get_filename_component(stem ${rel} NAME_WLE)
  set(out_dir ${TK_DATA_DIR}/${rel_dir})
  tk_sheet_variants(${src} 0 variants parts)
  # A new variant or include changes the outputs: configure again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${parts})
  set(outs)
  if(variants)
    foreach(variant ${variants})
      list(APPEND outs ${out_dir}/${stem}_${variant}.png)
    endforeach()
  else()
    set(outs ${out_dir}/${stem}.png)
  endif()
  string(MAKE_C_IDENTIFIER ${rel} dep_name)
  set(depfile ${CMAKE_BINARY_DIR}/sheets/${dep_name}.d)
  add_custom_command(OUTPUT ${outs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sheets
    COMMAND $<TARGET_FILE:sheetmaker> --rsvg ${TK_RSVG_CONVERT} --depfile ${depfile} ${src} ${out_dir}
    DEPENDS ${parts} sheetmaker
    DEPFILE ${depfile}
    COMMENT "Data: sprite sheet ${rel}" VERBATIM)
  list(APPEND TK_DATA_OUTPUTS ${outs})
endforeach()

# Sounds and music: an effect recipe (*.sfx: layers of sox's synth, mixed and
# shaped by sox effects) or a tune (*.tune: voices playing notes) becomes the
# sound file of the same name beside it: name.sfx -> name.wav (16-bit mono),
# name.ogg.sfx -> name.ogg, name.tune -> name.ogg (Ogg Vorbis).
find_program(TK_SOX sox REQUIRED)
foreach(rel ${TK_DATA_SOURCES})
  if(rel MATCHES "\\.ogg\\.sfx$")
    string(REGEX REPLACE "\\.ogg\\.sfx$" ".ogg" sound_rel ${rel})
  elseif(rel MATCHES "\\.sfx$")
    string(REGEX REPLACE "\\.sfx$" ".wav" sound_rel ${rel})
  elseif(rel MATCHES "\\.tune$")
    string(REGEX REPLACE "\\.tune$" ".ogg" sound_rel ${rel})
  else()
    continue()
  endif()
  set(out ${TK_DATA_DIR}/${sound_rel})
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:soundmaker> --sox ${TK_SOX} ${TK_DATA_SOURCE_DIR}/${rel} ${out}
    DEPENDS ${TK_DATA_SOURCE_DIR}/${rel} soundmaker
    COMMENT "Data: ${sound_rel}" VERBATIM)
  list(APPEND TK_DATA_OUTPUTS ${out})
endforeach()

# Bitmap fonts: the atlas texture and the metrics of each face.
set(TK_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(TK_FONT_CHARS "32-126,160-255,8211-8212,8216-8217,8220-8221,8226,8230,8364")
foreach(face "regular;DejaVuSans.ttf" "bold;DejaVuSans-Bold.ttf")
  list(GET face 0 font_name)
  list(GET face 1 font_file)
  set(font_base ${TK_DATA_DIR}/fonts/${font_name})
  add_custom_command(OUTPUT ${font_base}.tkf ${font_base}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TK_DATA_DIR}/fonts
    COMMAND $<TARGET_FILE:fontmaker> --font ${TK_FONT_DIR}/${font_file} --size 22 --width 512
            --chars ${TK_FONT_CHARS} --out ${font_base}
    DEPENDS fontmaker ${TK_FONT_DIR}/${font_file}
    COMMENT "Data: fonts/${font_name}" VERBATIM)
  list(APPEND TK_DATA_OUTPUTS ${font_base}.tkf ${font_base}.png)
endforeach()

add_custom_target(data ALL DEPENDS ${TK_DATA_OUTPUTS})
if(TARGET Palmstead)
  add_dependencies(Palmstead data)
endif()

# The same data set packed into one archive, with a copy of the program and
# the engine beside it: build/packed/Palmstead runs from build/packed/Data/data.arf.
set(TK_PACKED_DIR ${CMAKE_BINARY_DIR}/packed)
add_custom_command(OUTPUT ${TK_PACKED_DIR}/Data/data.arf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TK_PACKED_DIR}/Data
  COMMAND $<TARGET_FILE:packbuilder> ${TK_DATA_DIR} ${TK_PACKED_DIR}/Data/data.arf
  DEPENDS ${TK_DATA_OUTPUTS} packbuilder
  COMMENT "Data: packed/Data/data.arf" VERBATIM)
add_custom_target(data_packed ALL
  DEPENDS ${TK_PACKED_DIR}/Data/data.arf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Palmstead> $<TARGET_FILE:TallowKiln> ${TK_PACKED_DIR}/
  VERBATIM)
add_dependencies(data_packed Palmstead TallowKiln)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tk_data_test_dependencies)
