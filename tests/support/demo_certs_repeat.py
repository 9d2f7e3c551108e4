#!/usr/bin/env python3
"""Makes the certificates again and checks that the demo set comes out byte for
byte as in the build, so that a fresh demo store lists the same rows.

    demo_certs_repeat.py MAKE_CERTS OPENSSL BUILT_DIR
"""

import filecmp
import os
import subprocess
import sys
import tempfile


def main(make_certs, openssl, built):
    with tempfile.TemporaryDirectory() as again:
        subprocess.run([sys.executable, make_certs, "--openssl", openssl, again], check=True,
                       stdout=subprocess.DEVNULL)
        names = sorted(n for n in os.listdir(os.path.join(built, "der")) if n.startswith("demo-"))
        files = [os.path.join("der", n) for n in names]
        files += [os.path.join("keys", n) for n in sorted(os.listdir(os.path.join(built, "keys")))]
        differ = [f for f in files
                  if not filecmp.cmp(os.path.join(built, f), os.path.join(again, f), shallow=False)]
    if not names:
        print("no demo certificates in " + built)
        return 1
    for f in differ:
        print("differs from the last run: " + f)
    print("%d of %d demo files the same" % (len(files) - len(differ), len(files)))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
