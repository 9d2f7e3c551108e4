#!/usr/bin/env python3
"""Makes the certificates that the Windows tests and the demo store use.

    make_certs.py [--openssl PATH] OUTDIR

Writes OUTDIR/der/NAME.der for every certificate, OUTDIR/keys/NAME.p8.der and
OUTDIR/keys/NAME.keyblob for those that carry a private key, and
OUTDIR/FixtureData.cpp, which embeds all of them as byte arrays (the table
declared in tests/support/FixtureData.h).

Names, issuers, serial numbers, usages and validity are fixed here. The demo
set is the same, byte for byte, at every run: its keys are fixed (RSA, in
demo/keys, made for this demo and worth nothing) and RSA signatures have
no random part, so a fresh store lists the same rows in the same order (a
system store's order follows the certificates' hashes). The test
certificates' keys and signatures are fresh on every run, so their bytes
change while everything a test looks at stays the same.
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from typing import Optional, Tuple

SERVER = "serverAuth"
CLIENT = "clientAuth"
CODE = "codeSigning"
EMAIL = "emailProtection"
TIMESTAMP = "timeStamping"
UNKNOWN = "1.2.3.4.5"  # in no purpose table
PRIVATE_ARC = "1.3.6.1.4.1.99999.1"  # an enterprise arc nobody registered
SMART_CARD_LOGON = "1.3.6.1.4.1.311.20.2.2"
EFS = "1.3.6.1.4.1.311.10.3.4"
EFS_RECOVERY = "1.3.6.1.4.1.311.10.3.4.1"  # EFS with one more number


@dataclass(frozen=True)
class Cert:
    name: str  # stable fixture name
    subject: str  # openssl -subj form, UTF-8
    issuer: Optional[str]  # name of the issuing Cert; None: self-signed
    key: str  # name in KEYS
    serial: str  # hex
    not_before: str  # YYYYMMDDHHMMSSZ, UTC
    not_after: str
    usages: Optional[Tuple[str, ...]]  # extendedKeyUsage in this order; None: no extension
    ca: bool = False
    alt_names: Optional[str] = None  # subjectAltName value


# Key name -> algorithm. EC keys take milliseconds and are made afresh;
# "fixed" keys are the demo set's RSA keys in demo/keys (the system's
# key providers take RSA key blobs, and RSA signatures are reproducible).
KEYS = {
    "test-ca": "ec",
    "second-ca": "ec",
    "leaf": "ec",  # shared by most certificates: nothing tells keys apart
    "twin-a": "ec",
    "twin-b": "ec",
    "demo-ca": "fixed",
    "demo-leaf": "fixed",  # shared by the demo certificates without a private key
    "demo-web": "fixed",
    "demo-person": "fixed",
    "demo-codesign": "fixed",
}
FIXED_KEYS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "keys")

# Keys whose private half is emitted for the demo store.
EXPORTED_KEYS = ("demo-web", "demo-person", "demo-codesign")

CA_FROM, CA_TO = "20200101000000Z", "20600101000000Z"
# Every certificate but the expired one is valid from this day on.
FROM = "20240101000000Z"

CERTS = [
    # Issuers of the test certificates.
    Cert("test-ca", "/CN=Pellavin Test CA/O=Pellavin Tests", None, "test-ca", "01",
         CA_FROM, CA_TO, None, ca=True),
    Cert("second-ca", "/CN=Pellavin Second CA/O=Pellavin Tests", None, "second-ca", "01",
         CA_FROM, CA_TO, None, ca=True),
    # Plain certificates: distinct subjects, two issuers, expiry on the 15th of
    # successive months so that every row's date differs.
    Cert("alice", "/CN=Alice Example/O=Pellavin Tests", "test-ca", "leaf", "1001",
         FROM, "20300115120000Z", (CLIENT,)),
    Cert("bob", "/CN=Bob Example/O=Pellavin Tests", "test-ca", "leaf", "1002",
         FROM, "20300215120000Z", (CLIENT,)),
    Cert("carol", "/CN=Carol Example/O=Pellavin Tests", "second-ca", "leaf", "1003",
         FROM, "20300315120000Z", (CLIENT,)),
    Cert("dave", "/CN=Dave Example/O=Pellavin Tests", "test-ca", "leaf", "1004",
         FROM, "20300415120000Z", (CLIENT,)),
    Cert("erin", "/CN=Erin Example/O=Pellavin Tests", "second-ca", "leaf", "1005",
         FROM, "20300515120000Z", (CLIENT,)),
    Cert("frank", "/CN=Frank Example/O=Pellavin Tests", "test-ca", "leaf", "1006",
         FROM, "20300615120000Z", (CLIENT,)),
    # Same issuer and serial number, different subjects and keys.
    Cert("twin-a", "/CN=Twin Alpha/O=Pellavin Tests", "test-ca", "twin-a", "7777",
         FROM, "20300701120000Z", (CLIENT,)),
    Cert("twin-b", "/CN=Twin Beta/O=Pellavin Tests", "test-ca", "twin-b", "7777",
         FROM, "20300801120000Z", (CLIENT,)),
    # Usage lists, each in the order the certificate stores it.
    Cert("eku-server-client", "/CN=Usage Server Client", "test-ca", "leaf", "2001",
         FROM, "20310101120000Z", (SERVER, CLIENT)),
    Cert("eku-client-server", "/CN=Usage Client Server", "test-ca", "leaf", "2002",
         FROM, "20310101120000Z", (CLIENT, SERVER)),
    Cert("eku-unknown", "/CN=Usage Unknown", "test-ca", "leaf", "2003",
         FROM, "20310101120000Z", (UNKNOWN,)),
    Cert("eku-server-unknown-client", "/CN=Usage Server Unknown Client", "test-ca", "leaf",
         "2004", FROM, "20310101120000Z", (SERVER, UNKNOWN, CLIENT)),
    Cert("eku-unknown-server", "/CN=Usage Unknown Server", "test-ca", "leaf", "2005",
         FROM, "20310101120000Z", (UNKNOWN, SERVER)),
    Cert("eku-none", "/CN=Usage None", "test-ca", "leaf", "2006",
         FROM, "20310101120000Z", None),
    Cert("eku-repeated", "/CN=Usage Server Twice", "test-ca", "leaf", "2007",
         FROM, "20310101120000Z", (SERVER, SERVER)),
    Cert("eku-efs-recovery", "/CN=Usage EFS Recovery", "test-ca", "leaf", "2008",
         FROM, "20310101120000Z", (EFS, EFS_RECOVERY)),
    # Expiry: 00:30 UTC on the first of a month is still the last day of the
    # month before west of UTC; 2051 needs a GeneralizedTime.
    Cert("expiry-month-start", "/CN=Expires 2031-03-01 00:30 UTC", "test-ca", "leaf", "3001",
         FROM, "20310301003000Z", (CLIENT,)),
    Cert("expiry-generalized", "/CN=Expires 2051-06-15", "test-ca", "leaf", "3002",
         FROM, "20510615120000Z", (CLIENT,)),
    # Out of date: ended in 2020, or starts in 2090.
    Cert("expired-client", "/CN=Expired Client/O=Pellavin Tests", "test-ca", "leaf", "3003",
         "20190101000000Z", "20200101120000Z", (CLIENT,)),
    Cert("future-client", "/CN=Future Client/O=Pellavin Tests", "test-ca", "leaf", "3004",
         "20900101000000Z", "20950101120000Z", (CLIENT,)),
    # The demo set for the host's "My" store.
    Cert("demo-ca", "/C=IE/O=Example Org/CN=Example Demo Issuing CA", None, "demo-ca", "01",
         CA_FROM, CA_TO, None, ca=True),
    Cert("demo-web", "/C=IE/L=Dublin/O=Example Org/CN=www.example.org", "demo-ca", "demo-web",
         "4001", FROM, "20320630235959Z", (SERVER,),
         alt_names="DNS:www.example.org,DNS:example.org"),
    Cert("demo-person", "/C=IE/O=Example Org/CN=Maria Jensen", "demo-ca", "demo-person",
         "4002", FROM, "20290930120000Z", (CLIENT,),
         alt_names="email:maria.jensen@example.org"),
    Cert("demo-codesign", "/C=IE/O=Example Software Ltd/CN=Example Software Ltd", "demo-ca",
         "demo-codesign", "4003", FROM, "20300331120000Z", (CODE,)),
    Cert("demo-email", "/C=IE/O=Example Org/CN=Jonas Berg", "demo-ca", "demo-leaf", "4004",
         FROM, "20281130120000Z", (EMAIL,), alt_names="email:jonas.berg@example.org"),
    Cert("demo-multi", "/C=IE/O=Example Org/CN=Multi Purpose Gateway", "demo-ca", "demo-leaf",
         "4005", FROM, "20330101000000Z", (SERVER, CLIENT, EMAIL, PRIVATE_ARC)),
    Cert("demo-expired", "/C=IE/O=Example Org/CN=old.example.org", "demo-ca", "demo-leaf",
         "4006", "20180101000000Z", "20200131235959Z", (SERVER,),
         alt_names="DNS:old.example.org"),
    Cert("demo-no-usage", "/C=IE/O=Example Org/CN=Legacy Device 42", "demo-ca", "demo-leaf",
         "4007", FROM, "20341231120000Z", None),
    Cert("demo-utf8", "/C=ES/O=Example Org/CN=Zoë Ñandú", "demo-ca", "demo-leaf", "4008",
         FROM, "20300101120000Z", (CLIENT, EMAIL), alt_names="email:zoe@example.org"),
    Cert("demo-timestamp", "/C=IE/O=Example Org/CN=Example Time Stamping Service", "demo-ca",
         "demo-leaf", "4009", FROM, "20350101120000Z", (TIMESTAMP,)),
    Cert("demo-smartcard", "/C=IE/O=Example Org/CN=Kim Lee", "demo-ca", "demo-leaf", "400A",
         FROM, "20291015120000Z", (SMART_CARD_LOGON, CLIENT)),
]

CA_CONFIG = """\
[ca]
default_ca = fixture_ca
[fixture_ca]
database = {db}/index.txt
new_certs_dir = {db}
serial = {db}/serial
default_md = sha256
policy = any_name
unique_subject = no
email_in_dn = yes
[any_name]
commonName = optional
[req]
distinguished_name = empty_dn
string_mask = utf8only
prompt = no
[empty_dn]
"""


def extensions(cert: Cert) -> str:
    lines = ["[fixture_ext]", "subjectKeyIdentifier = hash"]
    if cert.ca:
        lines += ["basicConstraints = critical, CA:TRUE",
                  "keyUsage = critical, keyCertSign, cRLSign"]
    else:
        lines += ["basicConstraints = CA:FALSE",
                  "authorityKeyIdentifier = keyid",
                  "keyUsage = critical, digitalSignature, keyEncipherment"]
    if cert.usages is not None:
        lines.append("extendedKeyUsage = " + ", ".join(cert.usages))
    if cert.alt_names:
        lines.append("subjectAltName = " + cert.alt_names)
    return "\n".join(lines) + "\n"


class Maker:
    def __init__(self, openssl: str, work: str, out: str):
        self.openssl = openssl
        self.work = work
        self.out = out

    def run(self, *args: str) -> None:
        result = subprocess.run([self.openssl, *args], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            sys.stderr.write(result.stdout.decode(errors="replace"))
            raise RuntimeError("openssl " + " ".join(args[:2]) + " failed")

    def key_path(self, key: str) -> str:
        return os.path.join(self.work, key + ".key.pem")

    def cert_pem(self, name: str) -> str:
        return os.path.join(self.work, name + ".pem")

    def make_key(self, key: str) -> None:
        if KEYS[key] == "fixed":
            shutil.copyfile(os.path.join(FIXED_KEYS_DIR, key + ".key.pem"), self.key_path(key))
        elif KEYS[key] == "ec":
            self.run("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
                     "-out", self.key_path(key))
        else:
            self.run("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
                     "-out", self.key_path(key))
        if key in EXPORTED_KEYS:
            self.export_key(key)

    def export_key(self, key: str) -> None:
        keys = os.path.join(self.out, "keys")
        self.run("pkcs8", "-topk8", "-nocrypt", "-in", self.key_path(key), "-outform", "DER",
                 "-out", os.path.join(keys, key + ".p8.der"))
        # A PVK file is a 24-byte header followed by the PRIVATEKEYBLOB that
        # CryptImportKey takes.
        pvk = os.path.join(self.work, key + ".pvk")
        self.run("rsa", "-in", self.key_path(key), "-outform", "PVK", "-pvk-none", "-out", pvk)
        with open(pvk, "rb") as f:
            data = f.read()
        if int.from_bytes(data[0:4], "little") != 0xB0B5F11E:
            raise RuntimeError("unexpected PVK header for " + key)
        with open(os.path.join(keys, key + ".keyblob"), "wb") as f:
            f.write(data[24:])

    def make_cert(self, cert: Cert) -> None:
        # Each certificate gets a database of its own, so that the twins may
        # share a serial number and the steps may run in parallel.
        db = os.path.join(self.work, "db-" + cert.name)
        os.mkdir(db)
        open(os.path.join(db, "index.txt"), "w").close()
        with open(os.path.join(db, "serial"), "w") as f:
            f.write(cert.serial + "\n")
        config = os.path.join(db, "ca.cnf")
        with open(config, "w") as f:
            f.write(CA_CONFIG.format(db=db))
        ext = os.path.join(db, "ext.cnf")
        with open(ext, "w", encoding="utf-8") as f:
            f.write(extensions(cert))
        csr = os.path.join(db, "req.pem")
        self.run("req", "-new", "-config", config, "-utf8", "-key", self.key_path(cert.key),
                 "-subj", cert.subject, "-out", csr)
        args = ["ca", "-batch", "-config", config, "-utf8", "-notext", "-preserveDN",
                "-startdate", cert.not_before, "-enddate", cert.not_after,
                "-extfile", ext, "-extensions", "fixture_ext", "-in", csr,
                "-out", self.cert_pem(cert.name)]
        if cert.issuer is None:
            args += ["-selfsign", "-keyfile", self.key_path(cert.key)]
        else:
            args += ["-keyfile", self.key_path(cert.issuer), "-cert", self.cert_pem(cert.issuer)]
        self.run(*args)
        self.run("x509", "-in", self.cert_pem(cert.name), "-outform", "DER",
                 "-out", os.path.join(self.out, "der", cert.name + ".der"))


def identifier(name: str) -> str:
    return "k" + "".join(part.capitalize() for part in name.replace("-", " ").split())


def byte_array(name: str, data: bytes) -> str:
    rows = []
    for i in range(0, len(data), 16):
        rows.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    return "const unsigned char %s[] = {\n%s\n};\n" % (name, "\n".join(rows))


def write_source(out: str) -> None:
    parts = ["// Made by demo/make_certs.py at build time; not to be edited.\n",
             '#include "FixtureData.h"\n\n',
             "namespace pellavin::test\n{\nnamespace\n{\n"]
    for cert in CERTS:
        with open(os.path.join(out, "der", cert.name + ".der"), "rb") as f:
            parts.append(byte_array(identifier(cert.name), f.read()))
    for key in EXPORTED_KEYS:
        with open(os.path.join(out, "keys", key + ".keyblob"), "rb") as f:
            parts.append(byte_array(identifier(key) + "Key", f.read()))
    parts.append("} // namespace\n\nconst Fixture kFixtures[] = {\n")
    for cert in CERTS:
        parts.append('    {"%s", %s, sizeof %s},\n'
                     % (cert.name, identifier(cert.name), identifier(cert.name)))
    parts.append("};\nconst std::size_t kFixtureCount = "
                 "sizeof kFixtures / sizeof kFixtures[0];\n\n")
    parts.append("const FixtureKey kFixtureKeys[] = {\n")
    for key in EXPORTED_KEYS:
        parts.append('    {"%s", %sKey, sizeof %sKey},\n' % (key, identifier(key), identifier(key)))
    parts.append("};\nconst std::size_t kFixtureKeyCount = "
                 "sizeof kFixtureKeys / sizeof kFixtureKeys[0];\n} // namespace pellavin::test\n")
    source = os.path.join(out, "FixtureData.cpp")
    with open(source + ".tmp", "w", encoding="ascii") as f:
        f.write("".join(parts))
    os.replace(source + ".tmp", source)


def check_table() -> None:
    names = [c.name for c in CERTS]
    if len(set(names)) != len(names):
        raise RuntimeError("fixture names must be unique")
    roots = {c.name for c in CERTS if c.issuer is None and c.ca}
    for cert in CERTS:
        if cert.issuer is not None and cert.issuer not in roots:
            raise RuntimeError(cert.name + ": issuers are self-signed CAs (made first)")
    for key in EXPORTED_KEYS:
        if KEYS[key] != "fixed" or key not in names:
            raise RuntimeError(key + ": exported keys are fixed RSA keys named after their "
                               "certificate")
    for cert in CERTS:
        demo = cert.name.startswith("demo-")
        if demo != (KEYS[cert.key] == "fixed"):
            raise RuntimeError(cert.name + ": the demo set, and only it, is signed with fixed keys")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="output folder")
    parser.add_argument("--openssl", default=shutil.which("openssl") or "openssl")
    options = parser.parse_args()

    started = time.monotonic()
    check_table()
    out = os.path.abspath(options.out)
    for sub in ("der", "keys"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="certs-", dir=out) as work:
        maker = Maker(options.openssl, work, out)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            list(pool.map(maker.make_key, KEYS))
            cas = [c for c in CERTS if c.issuer is None]
            list(pool.map(maker.make_cert, cas))
            list(pool.map(maker.make_cert, [c for c in CERTS if c.issuer is not None]))
    write_source(out)
    print("make_certs: %d certificates, %d keys in %.2f s"
          % (len(CERTS), len(EXPORTED_KEYS), time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
