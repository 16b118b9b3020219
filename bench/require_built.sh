# Sourced by the benchmark scripts.
# require_built BUILD_DIR FILE...: ends the script with a message naming the first FILE that is not an
# executable of the build, and how to make it.
require_built() {
    local build=$1 file
    shift
    for file; do
        [ -x "$file" ] || {
            echo "error: $file is missing: build first (cmake --build $build)" >&2
            exit 1
        }
    done
}
