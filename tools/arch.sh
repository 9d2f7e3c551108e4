# Sourced, with no arguments of its own, by the scripts that build and run one
# Windows program tree: takes "--arch i686|x86_64" off the front of the
# script's arguments (i686, the 32-bit program, by default) and sets
# arch_toolchain, arch_build (the tree tools/test.sh builds for it) and
# exports PELLAVIN_WINEARCH for wine-run.sh.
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

arch=i686
if [ "${1:-}" = "--arch" ]; then
    arch=${2:?--arch needs i686 or x86_64}
    shift 2
fi
pellavin_arch "$arch"
