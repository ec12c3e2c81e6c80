<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>marivane::ui::NereoImageDisplay</name>
    <message>
        <source>侧扫图像</source>
        <translation>Side Scan Image</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>冻结</source>
        <translation>Freeze</translation>
    </message>
</context>
<context>
    <name>marivane::ui::AlarmSettingsSheet</name>
    <message>
        <source>报警设置</source>
        <translation>Alarm Settings</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>marivane::ui::CAlarmSetPage</name>
    <message>
        <source>采集数据异常报警</source>
        <translation>Alarm on missing acquisition data</translation>
    </message>
    <message>
        <source>GPS定位状态报警</source>
        <translation>Alarm on GPS fix quality</translation>
    </message>
    <message>
        <source>未定位报警</source>
        <translation>Alarm without a fix</translation>
    </message>
    <message>
        <source>未到差分解报警</source>
        <translation>Alarm below a differential fix</translation>
    </message>
    <message>
        <source>未到固定解报警</source>
        <translation>Alarm below a fixed RTK solution</translation>
    </message>
</context>
</TS>
