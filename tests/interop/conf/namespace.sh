#!/bin/sh
# Runs a server in a mount namespace of its own (unshare --mount, private propagation;
# with -h also a UTS namespace and a host name of its own): each STAND-IN of the test's
# folder is bound over its PATH in that namespace only, then the server starts, so the
# machine's own files at those paths are neither read nor written by it, and the binds
# go when it ends.
#
#   namespace.sh [-h HOSTNAME] [STAND-IN PATH]... -- PROGRAM [ARGUMENT]...
set -e
if [ "$1" = -h ]; then
  hostname "$2"
  shift 2
fi
while [ "$1" != -- ]; do
  mount --bind "$1" "$2"
  shift 2
done
shift
exec "$@"
