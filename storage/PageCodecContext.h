#pragma once

#include <cstdint>
#include <memory>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// The cipher state of one keyed database file: its 60 bytes of key material and the AES-256-CBC
// encryption and decryption contexts, set up once with the key so that a page only sets its IV.
// Every page is one CBC chain whose IV is the page number (32-bit little-endian, four times).
class PageCodecContext
{
public:
    static constexpr int KeyMaterialSize = 60;
    static constexpr int BlockSize = 16;

    // Derives the key material from a password (PBKDF2-HMAC-SHA256, fixed salt, 1024 rounds).
    // nullptr when the cipher cannot be set up.
    static std::unique_ptr<PageCodecContext> FromPassword(const void* password, int length);
    // Takes 60 bytes of key material as they are.
    static std::unique_ptr<PageCodecContext> FromKeyMaterial(const void* keyMaterial);
    static bool DeriveKeyMaterial(const void* password, int length,
                                  unsigned char (&keyMaterial)[KeyMaterialSize]);
    static void PageIv(uint32_t pageNumber, unsigned char (&iv)[BlockSize]);

    ~PageCodecContext();
    PageCodecContext(const PageCodecContext&) = delete;
    PageCodecContext& operator=(const PageCodecContext&) = delete;

    const unsigned char* KeyMaterial() const { return m_keyMaterial; }

    // Encrypts `size` bytes (whole blocks) of page `pageNumber` from `in` into `out` (disjoint).
    bool EncryptPage(const unsigned char* in, unsigned char* out, int size, uint32_t pageNumber);
    // Decrypts a whole page in place.
    bool DecryptPage(unsigned char* data, int size, uint32_t pageNumber);
    // Decrypts in place a run of whole blocks taken from inside page `pageNumber`: `previous` is
    // the cipher block in front of the run, nullptr when the run starts the page.
    bool DecryptBlocks(unsigned char* data, int size, uint32_t pageNumber,
                       const unsigned char* previous);

private:
    PageCodecContext();
    bool Init(const unsigned char* keyMaterial);

    struct CipherFree { void operator()(EVP_CIPHER_CTX* ctx) const; };
    unsigned char m_keyMaterial[KeyMaterialSize] = {};
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> m_encrypt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> m_decrypt;
};
