// Session cookies only travel to a server whose certificate checks out, and an authority the
// program is told to trust is trusted beside the system's, through a proxy's tunnel as well.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "net/http_clients.h"
#include "net/loopback.h"
#include "standin/standin.h"
#include "support/standin_fixture.h"

namespace fotolun::testing {
namespace {

// Self-signed for 127.0.0.1: a stranger's certificate, as one in the middle would present.
constexpr const char* kCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUN906ZDyzczho+lray8WqIogjNBYwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwOTA1NTczNVoYDzIxMjYxMTE1
MDU1NzM1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQis0RN10O8+xjuCNOuMX5XFa6w08ol4Y53qU3FtIrOhbkWGTztnCOK
Vk2foXtLI8k4TD2j07wQ4YwHL3JbcF8no2QwYjAdBgNVHQ4EFgQU0YY3/9ennRQ6
Gg9NbgRCxze1fvwwHwYDVR0jBBgwFoAU0YY3/9ennRQ6Gg9NbgRCxze1fvwwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
ICsl2+NvmQDD9//oEzIhV1kqQkDftXWpA7RXi1fCvFdmAiEAlr7klw9Nc6KS1hLL
gnx5UBlxJmHdKZtJiFpeenMrmig=
-----END CERTIFICATE-----
)";
constexpr const char* kKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgA07VZaMVCerNT56P
dBvBzDjp1dABcJrbuCRCjN+AWvChRANCAAQis0RN10O8+xjuCNOuMX5XFa6w08ol
4Y53qU3FtIrOhbkWGTztnCOKVk2foXtLI8k4TD2j07wQ4YwHL3JbcF8n
-----END PRIVATE KEY-----
)";

class CertificateTest : public LoopbackTest {
 protected:
  void SetUp() override {
    server.stop();
    server.startTls(kCertificate, kKey);
  }
  std::string secureUrl(const std::string& target) const {
    return "https://127.0.0.1:" + std::to_string(server.port()) + target;
  }
};

TEST_F(CertificateTest, TheServerAnswersOverTlsToAClientThatTrustsAnything) {
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  curl_easy_setopt(curl, CURLOPT_URL, secureUrl("/probe").c_str());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
  EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
  curl_easy_cleanup(curl);
  EXPECT_EQ(onlyRequest().url, secureUrl("/probe"));
}

// Sends pieces with a pause between them and reads the answer's head.
std::string AnswerHead(std::uint16_t port, const std::vector<std::string>& pieces) {
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  const timeval limit{5, 0};
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string head;
  if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    for (const std::string& piece : pieces) {
      send(sock, piece.data(), piece.size(), MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    char c;
    while (head.find("\r\n\r\n") == std::string::npos && recv(sock, &c, 1, 0) == 1) head += c;
  }
  close(sock);
  return head;
}

TEST_F(CertificateTest, ATunnelOpensForACompleteConnectHeadOnlyAndOnlyWithTls) {
  const std::string connect = "CONNECT a.qq.com:443 HTTP/1.1\r\nHost: a.qq.com:443\r\n\r\n";
  EXPECT_EQ(AnswerHead(server.port(), {"CONN", connect.substr(4, 40), connect.substr(44)}),
            "HTTP/1.1 200 Connection established\r\n\r\n");
  EXPECT_EQ(AnswerHead(server.port(), {"COPY /a HTTP/1.1\r\nHost: a\r\n\r\n"}).substr(0, 12), "HTTP/1.1 405");
  server.stop();
  server.start();
  EXPECT_EQ(AnswerHead(server.port(), {connect}).substr(0, 12), "HTTP/1.1 501");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CertificateTest, BothClientsRefuseAnUntrustedCertificateBeforeSendingAnything) {
  Text cookies = "uin=o10001; skey=@secret";
  EXPECT_EQ(SendServiceRequest(secureUrl("/list"), 0, "", &cookies), "");
  EXPECT_EQ(cookies, "uin=o10001; skey=@secret");
  Text given = "p_skey=secret";
  EXPECT_EQ(FetchUrl(secureUrl("/route"), 0, "", &given), "");
  EXPECT_TRUE(server.requests().empty());
}

// The stand-in as the program meets it: a proxy whose CONNECT tunnels end in TLS for the
// service's hosts, and an https origin on the same port, under the stand-in's own authority.
class StandinTlsTest : public ::testing::Test {
 protected:
  StandinTlsTest()
      : noProxies({{"http_proxy", std::nullopt},
                   {"https_proxy", std::nullopt},
                   {"HTTPS_PROXY", std::nullopt},
                   {"all_proxy", std::nullopt},
                   {"no_proxy", std::nullopt}}) {
    standin.start();
    standin::Standin::writeCertificateAuthority(authority);
    std::ofstream(stranger) << kCertificate;
  }

  // SendServiceRequest with the cookies given, through proxy ("" = none) and trusting caFile.
  ByteBuffer send(const std::string& url, Text& cookies, int& status, const std::string& proxy,
                  const std::string& caFile, Text* setCookies = nullptr) {
    return SendServiceRequest(url, 0, "", &cookies, setCookies, nullptr, nullptr, &status, false, "", proxy,
                              0, "", "", 1, nullptr, 0, caFile);
  }
  std::string signInUrl() const { return "https://user.qzone.qq.com/?login=" + qq; }

  ScopedEnvironment noProxies;
  standin::Standin standin;
  const std::string qq = standin.data().ordinaryAccount().qq;
  TempFolder folder;
  const std::string authority = (folder.path() / "authority.pem").string();
  const std::string stranger = (folder.path() / "stranger.pem").string();
};

TEST_F(StandinTlsTest, ServiceRequestsGoThroughTheTunnelWithTheirCookiesWhenTheAuthorityIsTrusted) {
  Text cookies = "uin=o10001; skey=@secret";
  Text setCookies;
  int status = 0;
  const ByteBuffer page = send(signInUrl(), cookies, status, standin.proxyUrl(), authority, &setCookies);
  EXPECT_EQ(status, 200);
  EXPECT_NE(page.find("<"), std::string::npos);
  EXPECT_NE(setCookies.find("skey="), std::string::npos);

  const standin::Request seen = standin.server().requests().at(0);
  EXPECT_EQ(seen.url, signInUrl());
  EXPECT_EQ(seen.host, "user.qzone.qq.com");
  EXPECT_EQ(seen.target, "/?login=" + qq);
  EXPECT_TRUE(seen.tls && seen.viaProxy);
  EXPECT_EQ(seen.header("Cookie"), "uin=o10001; skey=@secret");

  // https_proxy is honoured the same way, by the other client too.
  const ScopedEnvironment viaEnvironment({{"https_proxy", standin.proxyUrl()}});
  const std::string route = "https://route.store.qq.com/GetRoute?UIN=" + qq + "&type=json";
  EXPECT_NE(FetchUrl(route, 0, "", nullptr, nullptr, nullptr, nullptr, false, nullptr, "", authority), "");
  EXPECT_EQ(standin.server().requests().back().url, route);
}

TEST_F(StandinTlsTest, WithoutTheAuthorityNothingReachesTheServiceAndTheFailureShows) {
  const std::string missing = (folder.path() / "missing.pem").string();
  for (const std::string& caFile : {std::string(), stranger, missing}) {
    SCOPED_TRACE(caFile);
    for (const std::string& proxy : {standin.proxyUrl(), std::string()}) {
      const std::string url =
          proxy.empty() ? "https://127.0.0.1:" + std::to_string(standin.server().port()) + "/" : signInUrl();
      Text cookies = "uin=o10001; skey=@secret";
      int status = -1;
      EXPECT_EQ(send(url, cookies, status, proxy, caFile), "");
      EXPECT_EQ(status, 0);
      EXPECT_EQ(cookies, "uin=o10001; skey=@secret");
      EXPECT_EQ(FetchUrl(url, 0, "", nullptr, nullptr, nullptr, nullptr, false, nullptr, proxy, caFile), "");
    }
  }
  EXPECT_TRUE(standin.server().requests().empty());
}

TEST_F(StandinTlsTest, TheStandinIsAlsoAnHttpsOriginForLoopbackNames) {
  const std::string port = std::to_string(standin.server().port());
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    Text cookies;
    int status = 0;
    const std::string url = "https://" + host + ":" + port + "/?login=" + qq;
    EXPECT_NE(send(url, cookies, status, "", authority), "");
    EXPECT_EQ(status, 200);
    EXPECT_NE(cookies.find("skey="), std::string::npos);
    const standin::Request seen = standin.server().requests().back();
    EXPECT_EQ(seen.url, url);
    EXPECT_TRUE(seen.tls && !seen.viaProxy);
  }
  // Plain http still answers on the same port.
  Text none;
  int status = 0;
  EXPECT_NE(send("http://127.0.0.1:" + port + "/?login=" + qq, none, status, "", ""), "");
  EXPECT_FALSE(standin.server().requests().back().tls);
}

}  // namespace
}  // namespace fotolun::testing
