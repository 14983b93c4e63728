# Sourced by the scripts: where downloaded server sources and extracted headers live.
# Outside the repository, so nothing of the server is ever committed.
VANDREL_CACHE=${VANDREL_CACHE:-/var/cache/vandrel}
export VANDREL_CACHE
