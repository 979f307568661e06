# The pinned trained networks once more with the C library told to use its
# builds without fused multiply-adds and AVX2 (as on a processor without
# them): the files must not change, because nothing in training depends on
# which build of the library's maths the processor gets. One process per
# network, since node ids run on across the networks of a process.
foreach(pinned eight_four_four two_hidden opened)
  add_test(NAME trained_file_without_fma_${pinned}
    COMMAND learning_trained_file_test
      --gtest_filter=Pinned/TrainedFile.SavesTheCommittedFileByteForByte/${pinned}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(trained_file_without_fma_${pinned} PROPERTIES
    TIMEOUT 60
    ENVIRONMENT "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA")
endforeach()
