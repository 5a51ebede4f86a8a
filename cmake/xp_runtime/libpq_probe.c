/* Links libpq and its TLS as an x86 program that has to load on Windows XP would, for the import
 * check to read. Never run. */
#include <libpq-fe.h>

int main(void) {
    PGconn* conn = PQconnectdb("host=127.0.0.1 sslmode=verify-full");
    const int tls = PQsslAttribute(conn, "library") != NULL;
    PQfinish(conn);
    return tls;
}
