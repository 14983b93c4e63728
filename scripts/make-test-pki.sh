#!/usr/bin/env bash
# Makes the test PKI under $1 (once): a test CA and a server certificate for localhost,
# 127.0.0.1, 127.0.0.6 and 127.0.0.10, plus the certificates the verifier must refuse: expired,
# from an unrelated CA, for another host name, and a forged chain whose leaf names the test CA
# as issuer without being signed by it. trust.crt is the system bundle plus the test CA, for
# libcurl in tests.
set -euo pipefail

pki=$1
[ -f "$pki/.complete" ] && exit 0
rm -rf "$pki"
mkdir -p "$pki"
cd "$pki"

quiet() { "$@" >/dev/null 2>&1; }

make_ca() { # name subject
    quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.crt" -days 3650 \
        -subj "$2" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign"
}

make_leaf() { # name issuer-name subject-alt-names [extra openssl x509 arguments...]
    local name=$1 issuer=$2 san=$3
    shift 3
    printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature,keyEncipherment" \
        "extendedKeyUsage=serverAuth" "subjectAltName=$san" > "$name.ext"
    quiet openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/O=test/CN=$name"
    quiet openssl x509 -req -in "$name.csr" -CA "$issuer.crt" -CAkey "$issuer.key" -CAcreateserial \
        -out "$name.crt" -extfile "$name.ext" "$@"
    rm -f "$name.csr" "$name.ext"
}

make_ca ca "/O=test/CN=Test CA"
make_ca other-ca "/O=other/CN=Unrelated CA"
# 127.0.0.6 is the second mail server (scripts/cyrus.sh), 127.0.0.10 a relay of a test in front
# of the first.
make_leaf server ca "DNS:localhost,IP:127.0.0.1,IP:127.0.0.6,IP:127.0.0.10" -days 825
make_leaf expired ca "IP:127.0.0.2" -days -1
make_leaf untrusted other-ca "IP:127.0.0.3" -days 825
make_leaf wrong-host ca "DNS:elsewhere.invalid" -days 825

# The forger's own CA carries exactly the test CA's name, so its leaf names the test CA as
# issuer; the forged server presents that leaf followed by the genuine test CA.
make_ca forger "/O=test/CN=Test CA"
make_leaf forged forger "IP:127.0.0.5" -days 825
cat ca.crt >> forged.crt
rm -f forger.key forger.crt

cat /etc/ssl/certs/ca-certificates.crt ca.crt > trust.crt
chmod 644 ./*.crt
chmod 640 ./*.key
touch .complete
