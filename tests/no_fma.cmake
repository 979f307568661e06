# The training arithmetic rounds after every multiplication: the programs'
# machine code, which holds the compiled pass with its AVX2 kernels, carries
# no fused multiply-add instruction. The same check on an object built with
# one must fail, so the check is known to see what it looks for.
set(check ${CMAKE_CURRENT_SOURCE_DIR}/support/check_no_fma.sh)
set(programs orve-lab)
if(ORVE_BUILD_UI)
  list(APPEND programs orve)
endif()
foreach(program ${programs})
  add_test(NAME ${program}_no_fma
    COMMAND bash ${check} ${CMAKE_OBJDUMP} $<TARGET_FILE:${program}> wide)
endforeach()
add_library(orve_fma_probe OBJECT support/fma_probe.cpp)
set_target_properties(orve_fma_probe PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
add_test(NAME orve_no_fma_sees_fma
  COMMAND bash ${check} ${CMAKE_OBJDUMP} $<TARGET_OBJECTS:orve_fma_probe>)
# Exit status 1 is the finding; 2 (nothing read) stays a failure.
set_tests_properties(orve_no_fma_sees_fma PROPERTIES
  PASS_REGULAR_EXPRESSION "carries [0-9]+ fused multiply-add instructions")
