# brackwise_gzip(<source> <output.gz>)
# Compresses a file at build time as Debian wants its documentation: the
# strongest level, and without the name and time stamp that would make two
# builds of the same file differ.
find_program(BRACKWISE_GZIP gzip REQUIRED)

function(brackwise_gzip source output)
  string(REGEX REPLACE "\\.gz$" "" uncompressed ${output})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${uncompressed}
    COMMAND ${BRACKWISE_GZIP} -9nf ${uncompressed}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()
