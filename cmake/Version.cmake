# The program's version comes from project() alone: the About dialog, `cabvault-cli --version`
# and the package all take it from here.
add_library(cabvault_version INTERFACE)
target_compile_definitions(cabvault_version INTERFACE CABVAULT_VERSION="${PROJECT_VERSION}")
