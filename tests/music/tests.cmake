# The score compiler is run by its tests.
target_compile_definitions(kelvaro_tests PRIVATE HSC_COMPOSE="$<TARGET_FILE:hsc-compose>")
add_dependencies(kelvaro_tests hsc-compose)
