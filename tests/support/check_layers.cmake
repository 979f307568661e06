# cmake -DSOURCE=<source root> -P check_layers.cmake
# The layers of CONTRIBUTING.md: what each part of the program may include.
cmake_minimum_required(VERSION 3.25)

# Part: the files it holds, then what they may include: a folder (every
# header in it) or one header by its path.
set(parts io core patterns trainer learning environment experiment platform platform_testing ui
  lab)
set(io_files "io/*")
set(io_may io)
set(core_files "core/*")
set(core_may core io)
# The patterns know nothing of the trainer beside them.
set(patterns_files "training/pattern.*" "training/training_set.*" "training/contradictions.*")
set(patterns_may training/pattern.h training/training_set.h training/contradictions.h io)
set(trainer_files "training/trainer.*" "training/lesson.*" "training/worksheet.*")
set(trainer_may training learning core io)
set(learning_files "learning/*")
set(learning_may learning training/pattern.h training/training_set.h core io)
set(environment_files "environment/*")
set(environment_may environment learning training core io)
# The experiment and its file, below the windows: both programs use it
# (nlohmann-json is included with <>).
set(experiment_files "experiment/*")
set(experiment_may experiment environment training learning core io)
set(platform_files "platform/*")
set(platform_may platform)
# The window layer's test support: tests and tools link it, the program never.
set(platform_testing_files "platform/testing/*")
set(platform_testing_may platform)
# The window units see the platform only through its public headers, which
# carry no Qt type.
set(platform_public platform/application.h platform/dialog.h platform/prompter.h
  platform/report.h platform/surface.h platform/types.h)
set(ui_files "ui/*")
set(ui_may ui ${platform_public} experiment environment training learning core io)
# orve-lab: the program's libraries without a window (CLI11 and nlohmann-json
# are included with <>).
set(lab_files "lab/*")
set(lab_may lab experiment environment training learning core io)

set(failures "")
foreach(part ${parts})
  set(sources "")
  foreach(glob ${${part}_files})
    file(GLOB found RELATIVE ${SOURCE} ${SOURCE}/${glob})
    list(FILTER found INCLUDE REGEX "\\.(h|cpp)$")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    string(APPEND failures "  ${part}: no files at ${${part}_files}\n")
  endif()
  foreach(source ${sources})
    file(STRINGS ${SOURCE}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "<Q" AND NOT part MATCHES "^platform")
        string(APPEND failures "  ${source}: ${line} (only platform/ knows Qt)\n")
      elseif(line MATCHES "\"platform/testing/" AND NOT part STREQUAL "platform_testing")
        string(APPEND failures "  ${source}: ${line} (the program carries no test code)\n")
      elseif(line MATCHES "\"(([a-z_]+)/[^\"]+)\"")
        set(header ${CMAKE_MATCH_1})
        set(folder ${CMAKE_MATCH_2})
        if(NOT folder IN_LIST ${part}_may AND NOT header IN_LIST ${part}_may)
          string(REPLACE ";" ", " may "${${part}_may}")
          string(APPEND failures "  ${source}: ${line} (${part} may include ${may})\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes across the layers:\n${failures}")
endif()
message(STATUS "every part of the program includes only the layers below it")
