# Sourced by the scripts that build and run one Windows program tree:
#   pellavin_arch i686|x86_64
# sets arch_toolchain, arch_build (the tree tools/test.sh builds for it) and
# exports PELLAVIN_WINEARCH for wine-run.sh. i686, the 32-bit program, is the
# default everywhere.
pellavin_arch() {
    case $1 in
        i686)
            arch_toolchain=$root/cmake/mingw-i686.cmake
            arch_build=$root/build/win
            export PELLAVIN_WINEARCH=win32
            ;;
        x86_64)
            arch_toolchain=$root/cmake/mingw-x86_64.cmake
            arch_build=$root/build/win64
            export PELLAVIN_WINEARCH=win64
            ;;
        *)
            echo "$(basename "$0"): unknown architecture '$1' (i686 or x86_64)" >&2
            exit 2
            ;;
    esac
}
