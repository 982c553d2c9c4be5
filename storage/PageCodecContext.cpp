#include "storage/PageCodecContext.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Salt of the key derivation: a constant of the file format.
constexpr unsigned char KeySalt[16] = {0x7c, 0x31, 0xe0, 0x9a, 0xb4, 0xd2, 0x5f, 0x66,
                                       0x83, 0xa1, 0xc7, 0xe0, 0x4b, 0x9d, 0x2f, 0x15};
constexpr int KeyIterations = 1024;
constexpr int CipherKeySize = 32;

// The cipher implementation, fetched once for the process.
const EVP_CIPHER* Aes256Cbc()
{
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return cipher;
}

// Key material derived in this process, found by the SHA-256 of its password (the password
// itself is not kept). The program opens its files with the same few built-in passwords
// again and again (every lesson switch opens several), and each derivation costs about
// half a millisecond. At most four entries; everything is wiped when the process ends.
class DerivedKeyCache
{
public:
    using Material = unsigned char[PageCodecContext::KeyMaterialSize];

    bool Find(const void* password, int length, Material& material)
    {
        Digest digest;
        if (!DigestOf(password, length, digest))
            return false;
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry& entry : m_entries)
            if (entry.digest == digest) {
                std::memcpy(material, entry.material, sizeof material);
                return true;
            }
        return false;
    }

    void Store(const void* password, int length, const Material& material)
    {
        Entry entry;
        if (!DigestOf(password, length, entry.digest))
            return;
        std::memcpy(entry.material, material, sizeof material);
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_entries.size() == MaxEntries) {
            OPENSSL_cleanse(m_entries.front().material, sizeof(Material));
            m_entries.erase(m_entries.begin());
        }
        m_entries.push_back(entry);
        OPENSSL_cleanse(entry.material, sizeof(Material));
    }

    ~DerivedKeyCache()
    {
        for (Entry& entry : m_entries)
            OPENSSL_cleanse(entry.material, sizeof(Material));
    }

private:
    static constexpr size_t MaxEntries = 4;
    using Digest = std::array<unsigned char, 32>;
    struct Entry
    {
        Digest digest{};
        Material material{};
    };

    static bool DigestOf(const void* password, int length, Digest& digest)
    {
        static const unsigned char empty = 0;
        unsigned int size = 0;
        return EVP_Digest(length > 0 ? password : &empty, size_t(length), digest.data(), &size, EVP_sha256(),
                          nullptr) == 1
            && size == digest.size();
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

DerivedKeyCache& KeyCache()
{
    static DerivedKeyCache cache;
    return cache;
}

} // namespace

void PageCodecContext::CipherFree::operator()(EVP_CIPHER_CTX* ctx) const
{
    EVP_CIPHER_CTX_free(ctx); // wipes the key schedule
}

PageCodecContext::PageCodecContext() = default;

PageCodecContext::~PageCodecContext()
{
    OPENSSL_cleanse(m_keyMaterial, sizeof m_keyMaterial);
}

bool PageCodecContext::DeriveKeyMaterial(const void* password, int length,
                                         unsigned char (&keyMaterial)[KeyMaterialSize])
{
    if (length < 0 || (length > 0 && password == nullptr))
        return false;
    static const unsigned char empty = 0;
    const char* bytes = static_cast<const char*>(length > 0 ? password : &empty);
    return PKCS5_PBKDF2_HMAC(bytes, length, KeySalt, sizeof KeySalt, KeyIterations,
                             EVP_sha256(), KeyMaterialSize, keyMaterial) == 1;
}

void PageCodecContext::PageIv(uint32_t pageNumber, unsigned char (&iv)[BlockSize])
{
    for (int i = 0; i < BlockSize; i += 4) {
        iv[i] = static_cast<unsigned char>(pageNumber);
        iv[i + 1] = static_cast<unsigned char>(pageNumber >> 8);
        iv[i + 2] = static_cast<unsigned char>(pageNumber >> 16);
        iv[i + 3] = static_cast<unsigned char>(pageNumber >> 24);
    }
}

std::unique_ptr<PageCodecContext> PageCodecContext::FromPassword(const void* password, int length)
{
    unsigned char material[KeyMaterialSize];
    std::unique_ptr<PageCodecContext> context;
    if (length < 0 || (length > 0 && password == nullptr))
        return context;
    if (KeyCache().Find(password, length, material)) {
        context = FromKeyMaterial(material);
    } else if (DeriveKeyMaterial(password, length, material)) {
        KeyCache().Store(password, length, material);
        context = FromKeyMaterial(material);
    }
    OPENSSL_cleanse(material, sizeof material);
    return context;
}

std::unique_ptr<PageCodecContext> PageCodecContext::FromKeyMaterial(const void* keyMaterial)
{
    if (keyMaterial == nullptr)
        return nullptr;
    std::unique_ptr<PageCodecContext> context(new (std::nothrow) PageCodecContext);
    if (!context || !context->Init(static_cast<const unsigned char*>(keyMaterial)))
        return nullptr;
    return context;
}

bool PageCodecContext::Init(const unsigned char* keyMaterial)
{
    std::memcpy(m_keyMaterial, keyMaterial, KeyMaterialSize);
    const EVP_CIPHER* cipher = Aes256Cbc();
    if (cipher == nullptr)
        return false;
    m_encrypt.reset(EVP_CIPHER_CTX_new());
    m_decrypt.reset(EVP_CIPHER_CTX_new());
    if (!m_encrypt || !m_decrypt)
        return false;
    static_assert(CipherKeySize <= KeyMaterialSize);
    unsigned char iv[BlockSize] = {};
    return EVP_EncryptInit_ex(m_encrypt.get(), cipher, nullptr, m_keyMaterial, iv) == 1
        && EVP_DecryptInit_ex(m_decrypt.get(), cipher, nullptr, m_keyMaterial, iv) == 1
        && EVP_CIPHER_CTX_set_padding(m_encrypt.get(), 0) == 1
        && EVP_CIPHER_CTX_set_padding(m_decrypt.get(), 0) == 1;
}

bool PageCodecContext::EncryptPage(const unsigned char* in, unsigned char* out, int size,
                                   uint32_t pageNumber)
{
    if (size <= 0 || size % BlockSize != 0)
        return false;
    unsigned char iv[BlockSize];
    PageIv(pageNumber, iv);
    int written = 0;
    // A new IV on a context that keeps its key: no key schedule is computed here.
    return EVP_EncryptInit_ex(m_encrypt.get(), nullptr, nullptr, nullptr, iv) == 1
        && EVP_EncryptUpdate(m_encrypt.get(), out, &written, in, size) == 1 && written == size;
}

bool PageCodecContext::DecryptPage(unsigned char* data, int size, uint32_t pageNumber)
{
    return DecryptBlocks(data, size, pageNumber, nullptr);
}

bool PageCodecContext::DecryptBlocks(unsigned char* data, int size, uint32_t pageNumber,
                                     const unsigned char* previous)
{
    if (size == 0)
        return true;
    if (size < 0 || size % BlockSize != 0)
        return false;
    unsigned char iv[BlockSize];
    if (previous != nullptr)
        std::memcpy(iv, previous, BlockSize);
    else
        PageIv(pageNumber, iv);
    int written = 0;
    return EVP_DecryptInit_ex(m_decrypt.get(), nullptr, nullptr, nullptr, iv) == 1
        && EVP_DecryptUpdate(m_decrypt.get(), data, &written, data, size) == 1 && written == size;
}
