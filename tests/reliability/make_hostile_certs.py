#!/usr/bin/env python3
"""Writes the odd and hostile certificates of the reliability tests.

    make_hostile_certs.py OUTDIR

Writes OUTDIR/der/NAME.der for every certificate and OUTDIR/HostileCertificates.cpp,
which embeds them as byte arrays (the table declared in
tests/reliability/HostileCertificates.h).

The DER is written here by hand, because openssl refuses most of these: empty
names, names of 64 KiB, invalid UTF-8, a thousand usages, an identifier with an
arc beyond 64 bits, a malformed usage extension, times outside 1950-2049 in the
encoding that does not belong to them. Nothing verifies a signature when a
certificate is listed, so every certificate carries the same public key (the
P-256 base point, a valid point) and the same dummy signature; the bytes are
the same on every run.
"""

import argparse
import os
import sys
from dataclasses import dataclass, field
from typing import List, Optional, Tuple

# --- DER ---------------------------------------------------------------------


def tlv(tag: int, content: bytes) -> bytes:
    n = len(content)
    if n < 0x80:
        length = bytes([n])
    else:
        size = n.to_bytes((n.bit_length() + 7) // 8, "big")
        length = bytes([0x80 | len(size)]) + size
    return bytes([tag]) + length + content


def seq(*parts: bytes) -> bytes:
    return tlv(0x30, b"".join(parts))


def oid(dotted: str) -> bytes:
    arcs = [int(a) for a in dotted.split(".")]
    values = [arcs[0] * 40 + arcs[1]] + arcs[2:]
    body = bytearray()
    for v in values:
        chunk = [v & 0x7F]
        v >>= 7
        while v:
            chunk.append(0x80 | (v & 0x7F))
            v >>= 7
        body += bytes(reversed(chunk))
    return tlv(0x06, bytes(body))


def integer(value: int) -> bytes:
    size = max(1, (value.bit_length() + 8) // 8)  # room for the sign bit
    return tlv(0x02, value.to_bytes(size, "big", signed=True))


UTF8, PRINTABLE, TELETEX, BMP = 0x0C, 0x13, 0x14, 0x1E
COMMON_NAME = "2.5.4.3"
ORGANIZATION = "2.5.4.10"


def name(*attributes: Tuple[str, int, bytes]) -> bytes:
    """An RDN sequence, one attribute per RDN; no attribute: the empty name."""
    return seq(*(tlv(0x31, seq(oid(t), tlv(tag, value))) for t, tag, value in attributes))


def cn(text: str) -> Tuple[str, int, bytes]:
    return (COMMON_NAME, UTF8, text.encode("utf-8"))


def raw_cn(tag: int, value: bytes) -> Tuple[str, int, bytes]:
    return (COMMON_NAME, tag, value)


def utc_time(text: str) -> bytes:  # YYMMDDHHMMSSZ
    return tlv(0x17, text.encode("ascii"))


def generalized_time(text: str) -> bytes:  # YYYYMMDDHHMMSSZ
    return tlv(0x18, text.encode("ascii"))


def usage_value(identifiers: List[str]) -> bytes:
    return seq(*(oid(i) for i in identifiers))


def extension(identifier: str, value: bytes, critical: bool = False) -> bytes:
    flag = tlv(0x01, b"\xff") if critical else b""
    return seq(oid(identifier), flag, tlv(0x04, value))


EKU = "2.5.29.37"
ECDSA_SHA256 = seq(oid("1.2.840.10045.4.3.2"))
P256_BASE_POINT = bytes.fromhex(
    "04"
    "6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296"
    "4FE342E2FE1A7F9B8EE7EB4A7C0F9E162BCE33576B315ECECBB6406837BF51F5")
PUBLIC_KEY = seq(seq(oid("1.2.840.10045.2.1"), oid("1.2.840.10045.3.1.7")),
                 tlv(0x03, b"\x00" + P256_BASE_POINT))
DUMMY_SIGNATURE = tlv(0x03, b"\x00" + seq(integer(1), integer(1)))

# --- The corpus --------------------------------------------------------------

SERVER = "1.3.6.1.5.5.7.3.1"
CLIENT = "1.3.6.1.5.5.7.3.2"
CODE = "1.3.6.1.5.5.7.3.3"
UNKNOWN = "1.2.3.4.5"

# The identifiers of the purpose table, so that long lists mix named ones
# with unknown ones.
NAMED = [
    "1.3.6.1.5.5.7.3.1", "1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.3", "1.3.6.1.5.5.7.3.4",
    "1.3.6.1.5.5.7.3.8", "1.3.6.1.5.5.7.3.9", "1.3.6.1.5.5.7.48.1.5", "1.3.6.1.5.5.7.48.1.2",
    "1.3.6.1.4.1.311.2.2.1", "1.3.6.1.4.1.311.10.3.1", "1.3.6.1.4.1.311.10.3.2",
    "1.3.6.1.4.1.311.10.3.3", "2.16.840.1.113730.4.1", "1.3.6.1.5.5.7.3.5", "1.3.6.1.5.5.7.3.6",
    "1.3.6.1.5.5.7.3.7", "1.3.6.1.4.1.311.10.3.4", "1.3.6.1.4.1.311.10.3.5",
    "1.3.6.1.4.1.311.10.3.6", "1.3.6.1.4.1.311.10.3.7", "1.3.6.1.4.1.311.10.3.8",
    "1.3.6.1.4.1.311.10.6.1", "1.3.6.1.4.1.311.10.6.2", "1.3.6.1.4.1.311.20.2.2",
    "1.3.6.1.4.1.311.61.1.1", "1.3.6.1.4.1.311.10.5.1", "1.3.6.1.4.1.311.10.5.2",
    "1.3.6.1.4.1.311.10.3.10", "1.3.6.1.4.1.311.10.3.11", "1.3.6.1.4.1.311.10.3.12",
    "1.3.6.1.5.5.8.2.2", "1.3.6.1.4.1.311.10.3.4.1", "1.3.6.1.4.1.311.10.3.9",
    "1.3.6.1.4.1.311.10.12.1", "1.3.6.1.4.1.311.21.19", "1.3.6.1.4.1.311.21.20",
    "1.3.6.1.4.1.311.21.6", "1.3.6.1.4.1.311.21.5", "1.3.6.1.4.1.311.10.3.13",
    "1.3.6.1.4.1.311.10.3.14", "1.3.6.1.4.1.311.10.3.15", "1.3.6.1.4.1.311.10.3.16",
]


def long_text(length: int, end: str = "<end>") -> str:
    """A text of exactly `length` characters whose tail shows any truncation."""
    body = "".join("%07d " % i for i in range(length // 8 + 1))
    return body[:length - len(end)] + end


CA = name(cn("Pellavin Hostile CA"), (ORGANIZATION, UTF8, b"Pellavin Tests"))
PLAIN_SUBJECT = name(cn("Plain Hostile Subject"))
DEFAULT_EXPIRY = utc_time("330615120000Z")


@dataclass
class Cert:
    name: str
    serial: int
    subject: bytes = PLAIN_SUBJECT
    issuer: bytes = CA
    not_after: bytes = DEFAULT_EXPIRY
    extensions: List[bytes] = field(default_factory=list)

    def der(self) -> bytes:
        tbs = [tlv(0xA0, integer(2)), integer(self.serial), ECDSA_SHA256, self.issuer,
               seq(utc_time("200101000000Z"), self.not_after), self.subject, PUBLIC_KEY]
        if self.extensions:
            tbs.append(tlv(0xA3, seq(*self.extensions)))
        return seq(seq(*tbs), ECDSA_SHA256, DUMMY_SIGNATURE)


def eku(*identifiers: str) -> List[bytes]:
    return [extension(EKU, usage_value(list(identifiers)))]


THOUSAND = [NAMED[i % len(NAMED)] if i % 3 else "1.2.3.4.%d" % i for i in range(1000)]

CERTS = [
    # Names. The plain subject and issuer go wherever a case does not vary them.
    Cert("plain", 0x1000, extensions=eku(CLIENT)),
    Cert("name-empty-subject", 0x1001, subject=name()),
    Cert("name-empty-issuer", 0x1002, issuer=name()),
    Cert("name-empty-both", 0x1003, subject=name(), issuer=name()),
    Cert("name-empty-common-name", 0x1004, subject=name(cn("")), issuer=name(cn(""))),
    Cert("name-one-character", 0x1005, subject=name(cn("X")), issuer=name(cn("Y"))),
    Cert("name-64k-subject", 0x1006, subject=name(cn(long_text(65536)))),
    Cert("name-64k-issuer", 0x1007, issuer=name(cn(long_text(65536)))),
    # 21,846 three-byte characters: 64 KiB of UTF-8 that the code page turns to '?'.
    Cert("name-64k-cjk", 0x1008, subject=name(cn("\u6771" * 21846))),
    Cert("name-latin1", 0x1009, subject=name(cn("Zo\u00eb \u00d1and\u00fa \u00c6r\u00f8sk\u00f8bing")),
         issuer=name(raw_cn(TELETEX, "Fran\u00e7ois M\u00fcller".encode("latin-1")))),
    Cert("name-greek", 0x100A, subject=name(cn("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")),
         issuer=name(raw_cn(BMP, "\u03a9\u03bc\u03ad\u03b3\u03b1 CA".encode("utf-16-be")))),
    Cert("name-cjk", 0x100B, subject=name(cn("\u6771\u4eac\u90fd \u8a3c\u660e\u66f8")),
         issuer=name(cn("\ud55c\uad6d \uc778\uc99d"))),
    Cert("name-emoji", 0x100C, subject=name(cn("Grinning \U0001F600 Party \U0001F389")),
         issuer=name(raw_cn(BMP, "Pile \U0001F4A9".encode("utf-16-be")))),
    # The NUL inside a name that once fooled name checks.
    Cert("name-embedded-nul", 0x100D, subject=name(cn("www.bank.example\0.evil.example"))),
    Cert("name-invalid-utf8", 0x100E, subject=name(raw_cn(UTF8, b"Bad \xc3\x28 \xff\xfe UTF-8"))),
    Cert("name-lone-surrogate", 0x100F, subject=name(raw_cn(BMP, b"\xd8\x00\x00x"))),
    Cert("name-printable-high-bytes", 0x1010, subject=name(raw_cn(PRINTABLE, b"Hi\x80\x9f\xff"))),
    # Usage lists.
    Cert("eku-absent", 0x2001),
    Cert("eku-empty-extension", 0x2002, extensions=eku()),
    Cert("eku-one", 0x2003, extensions=eku(SERVER)),
    Cert("eku-thousand", 0x2004, extensions=eku(*THOUSAND)),
    Cert("eku-long-identifier", 0x2005, extensions=eku(SERVER + ".7" * 4000)),
    Cert("eku-huge-arc", 0x2006, extensions=eku("1.3.6.1.5.5.7.3.18446744073709551617", SERVER)),
    Cert("eku-repeated", 0x2007, extensions=eku(SERVER, SERVER, UNKNOWN, UNKNOWN, CLIENT, SERVER)),
    Cert("eku-malformed", 0x2008, extensions=[extension(EKU, b"\x30\x05\x06\x03\x2b")]),
    Cert("eku-critical", 0x2009, extensions=[extension(EKU, usage_value([CODE]), critical=True)]),
    Cert("eku-two-extensions", 0x200A, extensions=eku(SERVER) + eku(CLIENT)),
    # End of validity.
    Cert("expiry-1950", 0x3001, not_after=utc_time("501231235959Z")),
    Cert("expiry-1949-generalized", 0x3002, not_after=generalized_time("19491231235959Z")),
    Cert("expiry-2049-utc", 0x3003, not_after=utc_time("491231235959Z")),
    Cert("expiry-2050-generalized", 0x3004, not_after=generalized_time("20500101000000Z")),
    Cert("expiry-2049-generalized", 0x3005, not_after=generalized_time("20491231235959Z")),
    Cert("expiry-9999", 0x3006, not_after=generalized_time("99991231235959Z")),
    Cert("expiry-1601", 0x3007, not_after=generalized_time("16010101000000Z")),
    Cert("expiry-month-start", 0x3008, not_after=utc_time("310301003000Z")),
    Cert("expiry-year-start", 0x3009, not_after=utc_time("490101003000Z")),
    Cert("expiry-leap-day", 0x300A, not_after=generalized_time("20960229120000Z")),
    # Same issuer and serial number, told apart by subject and expiry.
    Cert("twin-one", 0x7777, subject=name(cn("Twin One")), not_after=utc_time("300701120000Z")),
    Cert("twin-two", 0x7777, subject=name(cn("Twin Two")), not_after=utc_time("300801120000Z")),
    # Serial numbers CertCompareCertificate must cope with.
    Cert("serial-zero", 0),
    Cert("serial-negative", -0x1234),
    Cert("serial-long", int.from_bytes(bytes(range(1, 101)), "big")),
]

# --- Output ------------------------------------------------------------------


def identifier(text: str) -> str:
    return "k" + "".join(part.capitalize() for part in text.replace("-", " ").split())


def byte_array(symbol: str, data: bytes) -> str:
    rows = []
    for i in range(0, len(data), 16):
        rows.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    return "const unsigned char %s[] = {\n%s\n};\n" % (symbol, "\n".join(rows))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="output folder")
    out = os.path.abspath(parser.parse_args().out)
    names = [c.name for c in CERTS]
    if len(set(names)) != len(names):
        raise RuntimeError("certificate names must be unique")

    os.makedirs(os.path.join(out, "der"), exist_ok=True)
    parts = ["// Made by tests/reliability/make_hostile_certs.py at build time; not to be edited.\n",
             '#include "HostileCertificates.h"\n\n',
             "namespace pellavin::test\n{\nnamespace\n{\n"]
    for cert in CERTS:
        der = cert.der()
        with open(os.path.join(out, "der", cert.name + ".der"), "wb") as f:
            f.write(der)
        parts.append(byte_array(identifier(cert.name), der))
    parts.append("} // namespace\n\nconst Fixture kHostileCertificates[] = {\n")
    for cert in CERTS:
        symbol = identifier(cert.name)
        parts.append('    {"%s", %s, sizeof %s},\n' % (cert.name, symbol, symbol))
    parts.append("};\nconst std::size_t kHostileCertificateCount =\n"
                 "    sizeof kHostileCertificates / sizeof kHostileCertificates[0];\n"
                 "} // namespace pellavin::test\n")
    source = os.path.join(out, "HostileCertificates.cpp")
    with open(source + ".tmp", "w", encoding="ascii") as f:
        f.write("".join(parts))
    os.replace(source + ".tmp", source)
    print("make_hostile_certs: %d certificates" % len(CERTS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
