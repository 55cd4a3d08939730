#include "orblib/tav/src/giop/message_buffers.h"

#include <gtest/gtest.h>

#include "orblib/tav/src/settings/global_table.h"

namespace {

idl::Holder<TAVMarshalOutBuffer> output(std::size_t size) {
  return TAVMarshalOutBuffer::create(size, TAVGlobalTable::instance());
}

idl::Holder<TAVMarshalInBuffer> input(std::size_t size, std::size_t offset) {
  return TAVMarshalInBuffer::create(size, offset, TAVGlobalTable::instance());
}

TEST(MessageBuffers, OnlyASmallMessageGetsTheIdleCachedBuffer) {
  auto first = output(100);
  const TAVMarshalOutBuffer* cached = first;
  EXPECT_EQ(first->_ref_count, 2);
  EXPECT_EQ(output(100)->_ref_count, 1);

  first = nullptr;
  EXPECT_EQ(output(4097)->_ref_count, 1);
  EXPECT_EQ(output(50).get(), cached);

  EXPECT_EQ(output(4096)->_ref_count, 2);
  EXPECT_EQ(output(1)->capacity(), 4096U);
}

TEST(MessageBuffers, AReusedOutputBufferForgetsItsRequest) {
  {
    const auto used = output(100);
    *used << 'x';
    used->new_encapsulation();
    used->out_nest_level(1);
    used->header().service_context.length(2);
    used->closure().reset(new TAVClosureData);
  }
  const auto reused = output(100);
  *reused << 1;
  EXPECT_EQ(reused->length(), 4U);
  EXPECT_EQ(reused->out_nest_level(), 0);
  EXPECT_EQ(reused->header().service_context.length(), 0U);
  EXPECT_EQ(reused->closure()._data, nullptr);
}

TEST(MessageBuffers, AReusedInputBufferShowsOnlyItsNewMessage) {
  {
    const auto used = input(60, 0);
    used->byte_order(!CORBA::ByteOrder);
    used->take(7);
  }
  {
    const auto reused = input(20, 12);
    EXPECT_EQ(reused->remaining(), 20U);
    EXPECT_EQ(reused->byte_order(), CORBA::ByteOrder);
    EXPECT_EQ(reused->encap_offset(), 12U);
    EXPECT_THROW(reused->take(21), CORBA_MARSHAL);
  }
  EXPECT_EQ(input(40, 12)->capacity(), 60U);
  EXPECT_EQ(CORBA_MarshalInBuffer_var(TAVMarshalInBuffer::create_new(1, 0))->_ref_count, 1);
}

TEST(MessageBuffers, OutliveTheTableThatCachedThem) {
  CORBA_MarshalOutBuffer_var kept;
  {
    TAVGlobalTable table;
    kept = TAVMarshalOutBuffer::create(100, &table);
    CORBA::release(TAVMarshalInBuffer::create(100, 0, &table));
  }
  EXPECT_EQ(kept->_ref_count, 1);
}

}  // namespace
