#include "platform/thread.h"
#include "platform/wininet.h"
#include "support/hostileserver.h"
#include "support/httpserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>
#include <thread>

namespace {
struct Fetched {
    bool sent = false;
    std::string body;
    bool readFailed = false;  // the last read failed rather than found the end
    unsigned long status = 0;
};

struct Target {
    std::string server = "127.0.0.1";
    int port = 0;
    std::string object = "/";
    const char *user = nullptr, *password = nullptr, *headers = nullptr, *version = nullptr;
    const char** accept = nullptr;
    unsigned long flags = 0;
};

// The steps the rate fetcher takes, reading the body 255 bytes at a time.
Fetched Fetch(HINTERNET session, const Target& t) {
    Fetched f;
    HINTERNET connect = InternetConnectA(session, t.server.c_str(), static_cast<unsigned short>(t.port), t.user,
                                         t.password, INTERNET_SERVICE_HTTP, 0, 0);
    EXPECT_NE(connect, nullptr);
    HINTERNET request = HttpOpenRequestA(connect, "GET", t.object.c_str(), t.version, nullptr, t.accept, t.flags, 0);
    EXPECT_NE(request, nullptr);
    f.sent = HttpSendRequestA(request, t.headers, t.headers ? ~0UL : 0, nullptr, 0) != FALSE;
    unsigned long length = sizeof f.status;
    EXPECT_EQ(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &f.status, &length, nullptr),
              f.sent);
    char buffer[255];
    unsigned long read = 0;
    BOOL ok;
    while ((ok = InternetReadFile(request, buffer, sizeof buffer, &read)) && read > 0) f.body.append(buffer, read);
    f.readFailed = !ok;
    InternetCloseHandle(request);
    InternetCloseHandle(connect);
    return f;
}

// Every test starts with no proxy variables and gets the original ones back.
class Http : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kProxyVariables) {
            if (const char* v = std::getenv(name)) saved_[name] = v;
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : kProxyVariables) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
        for (HINTERNET s : sessions_) InternetCloseHandle(s);
    }
    HINTERNET Open(unsigned long access = INTERNET_OPEN_TYPE_DIRECT, const char* proxy = nullptr,
                   const char* bypass = nullptr) {
        HINTERNET s = InternetOpenA("Tallyvane/2.3 (rates)", access, proxy, bypass, 0);
        EXPECT_NE(s, nullptr);
        sessions_.push_back(s);
        return s;
    }

    static constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY",
                                                      "no_proxy", "NO_PROXY"};
    std::map<std::string, std::string> saved_;
    std::vector<HINTERNET> sessions_;
};
}  // namespace

TEST_F(Http, SendsTheExactRequestLineAgentAndHeaders) {
    TestHttpServer server;
    HINTERNET session = Open();
    Target t;
    t.port = server.Port();
    t.object = "/rates/page.html?id=7";
    t.flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    t.headers = "X-One: 1\r\nX-Two: two\r\n";
    EXPECT_TRUE(Fetch(session, t).sent);
    t.object = "plain.txt";  // no leading slash
    t.version = "HTTP/1.0";
    t.flags = 0;
    t.headers = nullptr;
    EXPECT_TRUE(Fetch(session, t).sent);
    const char* types[] = {"text/html", "text/*", nullptr};
    t.accept = types;
    EXPECT_TRUE(Fetch(session, t).sent);

    std::vector<HttpRequest> got = server.Requests();
    ASSERT_EQ(got.size(), 3u);
    // No accepted types, no Accept header; given ones are listed.
    EXPECT_FALSE(got[0].HasHeader("Accept"));
    EXPECT_FALSE(got[1].HasHeader("Accept"));
    EXPECT_EQ(got[2].Header("Accept"), "text/html, text/*");
    EXPECT_EQ(got[0].RequestLine(), "GET /rates/page.html?id=7 HTTP/1.1");
    EXPECT_EQ(got[0].Header("User-Agent"), "Tallyvane/2.3 (rates)");
    EXPECT_EQ(got[0].Header("Host"), server.HostPort());
    EXPECT_EQ(got[0].Header("Pragma"), "no-cache");
    EXPECT_EQ(got[0].Header("X-One"), "1");
    EXPECT_EQ(got[0].Header("X-Two"), "two");
    EXPECT_FALSE(got[0].HasHeader("Authorization"));
    EXPECT_EQ(got[1].RequestLine(), "GET /plain.txt HTTP/1.0");
    EXPECT_FALSE(got[1].HasHeader("Pragma"));
}

TEST_F(Http, SendsBasicCredentialsFollowsRedirectsAndAnswersAProxyThatAsks) {
    TestHttpServer server([](const HttpRequest& r) {
        return r.target == "/old" ? HttpResponse::Redirect("/new") : HttpResponse::Ok("rates moved here");
    });
    Target t;
    t.port = server.Port();
    t.object = "/old";
    t.user = "tallyvane";
    t.password = "s3cret pass";
    Fetched f = Fetch(Open(), t);
    EXPECT_TRUE(f.sent);
    EXPECT_EQ(f.body, "rates moved here");
    std::vector<HttpRequest> got = server.Requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].target, "/new");
    for (const HttpRequest& r : got) EXPECT_EQ(r.Header("Authorization"), "Basic dGFsbHl2YW5lOnMzY3JldCBwYXNz");

    // The same credentials, and only when asked; without any the refusal is the answer.
    TestHttpServer proxy([](const HttpRequest& r) {
        if (r.Header("Proxy-Authorization") == "Basic dGFsbHl2YW5lOnMzY3JldCBwYXNz") return HttpResponse::Ok("past");
        return HttpResponse{407, {{"Proxy-Authenticate", "Basic realm=\"proxy\""}}, "407 Authorization Required"};
    });
    t.server = "rates.example.org";
    t.port = INTERNET_DEFAULT_HTTP_PORT;
    HINTERNET session = Open(INTERNET_OPEN_TYPE_PROXY, proxy.HostPort().c_str());
    f = Fetch(session, t);
    EXPECT_EQ(f.status, 200u);
    EXPECT_EQ(f.body, "past");
    t.user = t.password = nullptr;
    f = Fetch(session, t);
    EXPECT_EQ(f.status, 407u);
    got = proxy.Requests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[0].HasHeader("Proxy-Authorization"));
    EXPECT_FALSE(got[2].HasHeader("Proxy-Authorization"));
}

TEST_F(Http, ReadsTheBodyInPiecesAndAnErrorPageToo) {
    std::string page;
    for (int i = 0; i < 1000; ++i) page += static_cast<char>(i * 7 % 256);  // NULs and high bytes too
    TestHttpServer server([&](const HttpRequest& r) {
        return r.target == "/page" ? HttpResponse::Ok(page, "application/octet-stream")
                                   : HttpResponse::Status(404, "no such page");
    });
    HINTERNET session = Open();
    HINTERNET connect = InternetConnectA(session, "127.0.0.1", static_cast<unsigned short>(server.Port()), nullptr,
                                         nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connect, nullptr, "/page", nullptr, nullptr, nullptr, 0, 0);
    char status[4];
    unsigned long length = sizeof status;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, status, &length, nullptr));  // nothing sent yet
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, status, &length, nullptr));
    EXPECT_EQ(std::string(status) + "/" + std::to_string(length), "200/3");
    std::vector<unsigned long> pieces;
    std::string body;
    char buffer[1024];
    unsigned long read = 0;
    do {
        ASSERT_TRUE(InternetReadFile(request, buffer, 255, &read));
        pieces.push_back(read);
        body.append(buffer, read);
    } while (read > 0);
    EXPECT_EQ(pieces, (std::vector<unsigned long>{255, 255, 255, 235, 0}));
    EXPECT_EQ(body, page);
    InternetCloseHandle(request);

    // An error page is an answer: sent, and its body is readable.
    Target t;
    t.port = server.Port();
    t.object = "/missing";
    Fetched f = Fetch(session, t);
    EXPECT_TRUE(f.sent);
    EXPECT_EQ(f.status, 404u);
    EXPECT_EQ(f.body, "no such page");
    InternetCloseHandle(connect);
}

TEST_F(Http, ANamedProxyGetsTheAbsoluteUrlUnlessTheHostIsBypassed) {
    TestHttpServer proxy([](const HttpRequest&) { return HttpResponse::Ok("via proxy"); });
    TestHttpServer origin([](const HttpRequest&) { return HttpResponse::Ok("direct"); });
    HINTERNET session = Open(INTERNET_OPEN_TYPE_PROXY, proxy.HostPort().c_str(), nullptr);
    Target t;
    t.server = "rates.example.org";
    t.port = INTERNET_DEFAULT_HTTP_PORT;
    t.object = "/fx/page.html";
    EXPECT_EQ(Fetch(session, t).body, "via proxy");
    t.port = 8080;
    EXPECT_EQ(Fetch(session, t).body, "via proxy");
    std::vector<HttpRequest> got = proxy.Requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].RequestLine(), "GET http://rates.example.org/fx/page.html HTTP/1.1");
    EXPECT_EQ(got[0].Header("User-Agent"), "Tallyvane/2.3 (rates)");
    EXPECT_EQ(got[1].target, "http://rates.example.org:8080/fx/page.html");

    HINTERNET bypassing = Open(INTERNET_OPEN_TYPE_PROXY, proxy.HostPort().c_str(), "<local>; 127.0.0.1");
    Target local;
    local.port = origin.Port();
    EXPECT_EQ(Fetch(bypassing, local).body, "direct");
    EXPECT_EQ(proxy.Requests().size(), 2u);
}

TEST_F(Http, DirectAccessIgnoresTheEnvironmentsProxyWhichPreconfiguredAccessUses) {
    TestHttpServer origin([](const HttpRequest&) { return HttpResponse::Ok("direct"); });
    const std::string dead = "http://127.0.0.1:" + std::to_string(ClosedPort());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) setenv(name, dead.c_str(), 1);
    Target t;
    t.port = origin.Port();
    Fetched f = Fetch(Open(INTERNET_OPEN_TYPE_DIRECT), t);
    EXPECT_TRUE(f.sent);
    EXPECT_EQ(f.body, "direct");

    TestHttpServer proxy([](const HttpRequest&) { return HttpResponse::Ok("via proxy"); });
    setenv("http_proxy", proxy.Url("").c_str(), 1);
    Target far;
    far.server = "rates.example.org";
    far.port = INTERNET_DEFAULT_HTTP_PORT;
    EXPECT_EQ(Fetch(Open(INTERNET_OPEN_TYPE_PRECONFIG), far).body, "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].target, "http://rates.example.org/");
}

TEST_F(Http, FailsWhenNoAnswerComes) {
    // Nothing listens.
    Target t;
    t.port = ClosedPort();
    Fetched f = Fetch(Open(), t);
    EXPECT_FALSE(f.sent);
    EXPECT_EQ(f.body, "");

    // A server that does not answer, cancelled by closing the session from
    // another thread, as an update's Cancel button does.
    std::atomic<bool> release{false};
    TestHttpServer stalled([&](const HttpRequest&) {  // at most 10 s
        for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return HttpResponse::Ok("too late");
    });
    HINTERNET session = InternetOpenA("agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connect = InternetConnectA(session, "127.0.0.1", static_cast<unsigned short>(stalled.Port()), nullptr,
                                         nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connect, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    std::thread cancel([&] {
        while (stalled.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(InternetCloseHandle(session));
    });
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    release = true;
    cancel.join();
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));  // its session is gone
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connect));
}

TEST_F(Http, HandlesOfTheWrongKindOrClosedAreRefused) {
    HINTERNET session = Open();
    EXPECT_EQ(HttpOpenRequestA(session, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    HINTERNET connect = InternetConnectA(session, "h", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    unsigned long read = 1;
    EXPECT_FALSE(InternetReadFile(connect, &read, sizeof read, &read));
    EXPECT_TRUE(InternetCloseHandle(connect));
    EXPECT_FALSE(InternetCloseHandle(connect));
}

TEST_F(Http, AServerNameMayNameItsPortAndControlCharactersAreRefused) {
    TestHttpServer server;
    HINTERNET session = Open();
    Target t;
    t.server = server.HostPort();  // "127.0.0.1:port" with port 0
    t.object = "/page";
    EXPECT_TRUE(Fetch(session, t).sent);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Host"), server.HostPort());

    for (const char* bad : {"127.0.0.1:0", "127.0.0.1:http", "127.0.0.1:99999", ":80", "host\r\nX-Evil: 1", "ho\tst"})
        EXPECT_EQ(InternetConnectA(session, bad, 0, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr) << bad;
    HINTERNET connect = InternetConnectA(session, "127.0.0.1", static_cast<unsigned short>(server.Port()), nullptr,
                                         nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(HttpOpenRequestA(connect, "GET", "/page\r\nX-Evil: 1", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(HttpOpenRequestA(connect, "GET", "/page\x7f", nullptr, nullptr, nullptr, 0, 0), nullptr);
    InternetCloseHandle(connect);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(Http, EmptyCredentialsAreSentWhenGivenAndNoneWhenNull) {
    TestHttpServer server;
    Target t;
    t.port = server.Port();
    t.user = "";
    t.password = "";
    EXPECT_TRUE(Fetch(Open(), t).sent);
    t.user = t.password = nullptr;
    EXPECT_TRUE(Fetch(Open(), t).sent);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0].Header("Authorization"), "Basic Og==");
    EXPECT_FALSE(server.Requests()[1].HasHeader("Authorization"));
}

TEST_F(Http, ABodyPastTheLimitIsCutAndItsReadingFails) {
    const std::string huge((32u << 20) + 1000, 'x');
    TestHttpServer server([&](const HttpRequest&) { return HttpResponse::Ok(huge, "text/plain"); });
    HINTERNET connect = InternetConnectA(Open(), "127.0.0.1", static_cast<unsigned short>(server.Port()), nullptr,
                                         nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connect, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));  // an answer came
    static char buffer[1 << 16];
    unsigned long read = 0;
    size_t total = 0;
    BOOL ok;
    while ((ok = InternetReadFile(request, buffer, sizeof buffer, &read)) && read > 0) total += read;
    EXPECT_FALSE(ok);
    EXPECT_LE(total, 32u << 20);
    EXPECT_GT(total, 0u);
    InternetCloseHandle(request);
    InternetCloseHandle(connect);
}

TEST_F(Http, ABodyCutShortIsReadUpToTheCutAndThenReadingFails) {
    // The connection closes, or is reset, part-way through a body of 1000
    // bytes; or it closes before any of the body came.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
    const std::string part(300, 'r');
    HostileServer server([&](int client, HostileServer& s) {
        const int connection = s.Connections();
        s.ReadRequest(client);
        s.Send(client, connection == 3 ? head : head + part);
        s.Wait(200);  // read before a reset could throw it away
        if (connection == 2) HostileServer::Reset(client);
    });
    Target t;
    t.port = server.Port();
    for (const char* how : {"closed", "reset"}) {
        Fetched f = Fetch(Open(), t);
        EXPECT_TRUE(f.sent) << how;
        EXPECT_EQ(f.body, part) << how;
        EXPECT_TRUE(f.readFailed) << how;
    }
    Fetched nothing = Fetch(Open(), t);
    EXPECT_FALSE(nothing.sent);
    EXPECT_EQ(nothing.body, "");
}

TEST_F(Http, ATransferOnAWorkerEndsAtOnceWhenTheThreadIsAskedToTerminate) {
    std::atomic<bool> stalled{false};
    HostileServer server([&](int client, HostileServer& s) {
        s.ReadRequest(client);
        s.Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nthe first");
        stalled = true;
        s.Wait(120000);  // beyond every time limit
    });
    struct Worker : TThread {
        Worker() : TThread(true) {}
        ~Worker() override { WaitFor(); }
        void Execute() override { fetched = Fetch(session, target); }
        HINTERNET session = nullptr;
        Target target;
        Fetched fetched;
    } worker;
    worker.session = Open();
    worker.target.port = server.Port();
    worker.Resume();
    while (!stalled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(worker.Finished());  // no limit ends it
    const auto asked = std::chrono::steady_clock::now();
    worker.Terminate();
    worker.WaitFor();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_LT(seconds, 5.0);  // the limit for no progress alone is 60 s
    EXPECT_FALSE(worker.fetched.sent);
    EXPECT_FALSE(TThread::CheckTerminated());  // this thread was never asked
}

// ---------------------------------------------------------------- connection state

namespace {
struct FakeInterface {
    FakeInterface(const char* name, unsigned flags, bool withAddress) : withAddress(withAddress) {
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        address.sin_family = AF_INET;
    }
    ifaddrs entry{};
    sockaddr_in address{};
    bool withAddress;
};

// Links the list as getifaddrs would, once the entries no longer move.
bool Online(std::vector<FakeInterface>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].entry.ifa_addr = list[i].withAddress ? reinterpret_cast<sockaddr*>(&list[i].address) : nullptr;
        list[i].entry.ifa_next = i + 1 < list.size() ? &list[i + 1].entry : nullptr;
    }
    return InterfacesOnline(list.empty() ? nullptr : &list[0].entry);
}
}  // namespace

TEST(ConnectedState, OnlyAnInterfaceOtherThanLoopbackThatIsUpWithAnAddressCounts) {
    const unsigned up = IFF_UP | IFF_RUNNING;
    std::vector<FakeInterface> offline;
    EXPECT_FALSE(Online(offline));
    offline.emplace_back("lo", up | IFF_LOOPBACK, true);
    offline.emplace_back("eth0", up, false);          // no address
    offline.emplace_back("eth1", IFF_UP, true);       // no carrier
    offline.emplace_back("wlan0", IFF_RUNNING, true);  // switched off
    EXPECT_FALSE(Online(offline));
    offline.emplace_back("eth2", up, true);
    EXPECT_TRUE(Online(offline));
}

TEST(ConnectedState, TheOverrideAnswersUntilReset) {
    unsigned long flags = 99;
    SetOnlineStateOverride(0);
    EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(flags, 0u);
    SetOnlineStateOverride(1);
    EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(flags, INTERNET_CONNECTION_LAN);
    SetOnlineStateOverride(-1);
    BOOL online = InternetGetConnectedState(&flags, 0);  // the real state, whatever it is here
    EXPECT_EQ(flags, online ? INTERNET_CONNECTION_LAN : 0u);
}
