#!/bin/sh
# OpenSMTPD keeps its queue, its empty chroot folder, its control socket and its
# delivery helpers at fixed paths under /var/spool, /var/lib, /run and /usr/libexec.
# This script runs in a mount namespace of its own (unshare --mount, private
# propagation): the test's folders are bound over those paths in that namespace
# only, so the machine's own /var, /run and /usr are neither read nor written by
# the server, and everything goes when the server ends.
set -e
mount --bind "@DIR@/var-spool" /var/spool
mount --bind "@DIR@/var-lib" /var/lib
mount --bind "@DIR@/run" /run
mount --bind "@ROOT@/usr/libexec" /usr/libexec
exec "@ROOT@/usr/sbin/smtpd" -d -f "@DIR@/smtpd.conf"
