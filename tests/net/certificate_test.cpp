// Session cookies only travel to a server whose certificate checks out.
#include <curl/curl.h>

#include "net/http_clients.h"
#include "net/loopback.h"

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

TEST_F(CertificateTest, BothClientsRefuseAnUntrustedCertificateBeforeSendingAnything) {
  Text cookies = "uin=o10001; skey=@secret";
  EXPECT_EQ(SendServiceRequest(secureUrl("/list"), 0, "", &cookies), "");
  EXPECT_EQ(cookies, "uin=o10001; skey=@secret");
  Text given = "p_skey=secret";
  EXPECT_EQ(FetchUrl(secureUrl("/route"), 0, "", &given), "");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace fotolun::testing
