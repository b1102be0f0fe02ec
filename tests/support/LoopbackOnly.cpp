// Loaded into every process of the test run: a connection to anywhere but
// this machine's loopback fails, and so does looking up a name that only a
// name server outside could answer, each with a line that names it, so that
// a test that would reach out fails instead of sending.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool local(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        const in_addr_t a = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        return (a >> 24) == 127 || a == INADDR_ANY;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
    }
    return true; // unix sockets, netlink, a UDP socket's disconnect
}

void tell(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "?";
    const void* raw =
        address->sa_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr)
            : &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    inet_ntop(address->sa_family, raw, text, sizeof text);
    std::fprintf(stderr, "loopback-only: refused a connection to %s\n", text);
}

} // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length)
{
    using Connect = int (*)(int, const sockaddr*, socklen_t);
    static const Connect real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    if (address && length >= sizeof(sa_family_t) && !local(address)) {
        tell(address);
        errno = ENETUNREACH;
        return -1;
    }
    return real(fd, address, length);
}

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result)
{
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (!node || strcasecmp(node, "localhost") == 0)
        return real(node, service, hints, result);
    // an address written out asks no name server
    addrinfo numeric = hints ? *hints : addrinfo{};
    numeric.ai_flags |= AI_NUMERICHOST;
    const int found = real(node, service, &numeric, result);
    if (found != EAI_NONAME)
        return found;
    std::fprintf(stderr, "loopback-only: refused to look up %s\n", node);
    return EAI_NONAME;
}
