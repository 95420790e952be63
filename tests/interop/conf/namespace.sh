#!/bin/sh
# Runs a server in a mount namespace of its own (unshare --mount, private propagation;
# with -h also a UTS namespace and a host name of its own): each STAND-IN of the test's
# folder is bound over its PATH in that namespace only, in the order given, then the
# server starts, so the machine's own files at those paths are neither read nor written
# by it, and the binds go when it ends. Each -e NAME=VALUE is set for the server alone,
# after the binds (the loader's variables name files that are there only then).
#
#   namespace.sh [-h HOSTNAME] [-e NAME=VALUE]... [STAND-IN PATH]... -- PROGRAM [ARGUMENT]...
set -e
if [ "$1" = -h ]; then
  hostname "$2"
  shift 2
fi
n=0
while [ "$1" = -e ]; do
  n=$((n + 1))
  eval "set_$n=\$2"
  shift 2
done
while [ "$1" != -- ]; do
  mount --bind "$1" "$2"
  shift 2
done
shift
while [ "$n" -gt 0 ]; do
  eval "export \"\$set_$n\""
  n=$((n - 1))
done
exec "$@"
